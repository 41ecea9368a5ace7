import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import type { MessageTree } from './messageTree';
import { messageCatalogue } from './messageCatalogue';
import { zhCN } from './zhCN';
import { schoolNoteCodes } from '../layers/schoolLocations';

function flatten(tree: MessageTree, prefix = ''): [string, unknown][] {
  return Object.entries(tree).flatMap(([name, value]): [string, unknown][] =>
    typeof value === 'object' && value !== null ? flatten(value, `${prefix}${name}.`) : [[`${prefix}${name}`, value]],
  );
}

const entries = flatten(zhCN);
const keys = entries.map(([key]) => key);

const namespaceSizes = {
  common: 26, navigation: 7, record: 17, calendar: 17, sync: 11, errors: 7, settings: 6, accessibility: 4,
  app: 41, editor: 79, searchPage: 19, settingsPage: 117, conflicts: 12, status: 24, errorCode: 41, export: 16,
  googleRecovery: 39, backupParts: 10, native: 1, account: 101, updates: 21, migration: 33, googleInbound: 17,
  todayTasks: 5, series: 5, entryDefaults: 5, calendarLayers: 120, experienceAppearance: 14, holidayUpdates: 15,
  experienceCompatibility: 7, continuity: 15, capture: 31, schoolHolidays: 138, download: 26, googleWrite: 38, widget: 18,
};

const groupSizes = {
  'calendarLayers.months': 12, 'calendarLayers.days': 30, 'calendarLayers.festivals': 23, 'migration.reason': 3,
  'capture.issue': 10, 'schoolHolidays.notes': 6, 'schoolHolidays.names': 23, 'schoolHolidays.locations': 39,
  'download.windows': 4, 'download.android': 4, 'download.linux': 4, 'settingsPage.restoreNamespace': 5,
  'export.icsSkippedReason': 2, 'editor.customReminderReason': 5,
};

const pluralKeys = [
  'record.count_other', 'calendar.more_other', 'calendar.monthItems_other', 'app.todayCount_other',
  'editor.daysBefore_other', 'editor.hoursBefore_other', 'searchPage.results_other', 'settingsPage.copyGuestDone_other', 'settingsPage.copyGuestPartial_other',
  'settingsPage.pendingCount_other', 'settingsPage.failedCount_other', 'settingsPage.notificationCount_other',
  'settingsPage.notificationMissed_other', 'settingsPage.importCount_other', 'settingsPage.importTrash_other',
  'settingsPage.importDone_other', 'conflicts.count_other', 'export.icsSkipped_other', 'migration.count_other', 'migration.duplicates_other',
  'migration.excluded_other', 'migration.recurring_other', 'migration.unsupported_other', 'migration.done_other', 'migration.gapDropped_other',
  'googleInbound.skipped_other', 'entryDefaults.minutes_other', 'entryDefaults.before_other', 'calendarLayers.more_other',
  'calendarLayers.enabled_other', 'continuity.available_other', 'schoolHolidays.selected_other',
];

const placeholderNames = new Set([
  'count', 'date', 'day', 'done', 'end', 'festival', 'from', 'kind', 'label', 'minutes', 'month', 'name', 'names',
  'number', 'parts', 'percent', 'reasons', 'region', 'scopes', 'seconds', 'start', 'through', 'time', 'timeZone', 'title',
  'total', 'version', 'workspace', 'year', 'years', 'zone',
]);

describe('the zh-CN catalogue', () => {
  it('holds the 36 namespaces in catalogue order with 1,103 texts', () => {
    expect(Object.keys(zhCN)).toEqual(Object.keys(namespaceSizes));
    for (const [namespace, size] of Object.entries(namespaceSizes)) {
      expect(keys.filter((key) => key.startsWith(`${namespace}.`)), namespace).toHaveLength(size);
    }
    expect(keys).toHaveLength(1103);
  });

  it('holds its groups one level deep', () => {
    for (const [group, size] of Object.entries(groupSizes)) {
      expect(keys.filter((key) => key.startsWith(`${group}.`)), group).toHaveLength(size);
    }
    const grouped = keys.filter((key) => key.split('.').length === 3).map((key) => key.split('.').slice(0, 2).join('.'));
    expect(new Set(grouped)).toEqual(new Set(Object.keys(groupSizes)));
    expect(keys.every((key) => key.split('.').length <= 3)).toBe(true);
  });

  it('has a non-empty text at every leaf', () => {
    for (const [key, text] of entries) {
      expect(typeof text === 'string' && text.trim() !== '', key).toBe(true);
    }
  });

  it('names keys as the lookups expect', () => {
    for (const key of keys) {
      expect(key, key).not.toContain(':');
      const [namespace, ...rest] = key.split('.');
      const last = rest[rest.length - 1];
      const pattern = namespace === 'errorCode' ? /^[A-Z][A-Z0-9_]*$/ : /^(?:[a-z][A-Za-z0-9]*(?:_other)?|symbol_[a-z][A-Za-z]*|draft_[a-z]+)$/;
      expect(last, key).toMatch(pattern);
    }
  });

  it('has the countable texts in their "_other" form, each with its count', () => {
    expect(keys.filter((key) => key.includes('_other'))).toEqual(pluralKeys);
    for (const key of pluralKeys) expect(translate(key), key).toContain('{{count}}');
  });

  it('uses only the known placeholder names and nests no key', () => {
    for (const [key, text] of entries) {
      for (const [, name] of String(text).matchAll(/\{\{\s*([^}\s]+)\s*\}\}/g)) {
        expect(placeholderNames.has(name), `${key}: ${name}`).toBe(true);
      }
      expect(String(text), key).not.toContain('$t(');
    }
  });

  it('answers every literal key that the page code looks up', () => {
    const missing = literalKeysInCode(join(__dirname, '..')).filter(
      ({ key }) => !messageCatalogue.exists(key) && !messageCatalogue.exists(`${key}_other`),
    );
    expect(missing).toEqual([]);
  });

  it('has a text for every note code of the school data', () => {
    expect(schoolNoteCodes.filter((code) => !messageCatalogue.exists(`schoolHolidays.notes.${code}`))).toEqual([]);
    expect(translate('schoolHolidays.notes.uncorroborated')).toBe('部分日期尚待学区公告交叉核验。');
  });
});

function translate(key: string): string {
  return String(messageCatalogue.t(key));
}

function literalKeysInCode(root: string): { file: string; key: string }[] {
  const found: { file: string; key: string }[] = [];
  const visit = (dir: string): void => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const path = join(dir, entry.name);
      if (entry.isDirectory()) visit(path);
      else if (/\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name)) {
        const source = readFileSync(path, 'utf8');
        for (const [, , key] of source.matchAll(/\btranslate\(\s*(['"`])([^'"`$]+)\1/g)) found.push({ file: path, key });
      }
    }
  };
  visit(root);
  return found;
}
