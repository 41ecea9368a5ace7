import { describe, expect, test } from 'vitest';
import { translate } from '../../../messages';
import { validateRecord } from '../../../record';
import { eventRecord } from '../../../record/testRecords';
import { testPage } from '../../controller/testEnvironment';
import { previewJsonImport } from '../../../transfer/backupPreview';
import type { ExportPlan } from '../../../transfer/jsonBackup';
import { exportFileName, exportWorkspaceFile, icsSkippedNotice, type ExportFormat } from './exportWorkspaceFile';
import { replacedNamespaces, restoreRequest } from './restorePlan';

const NOW = '2026-05-01T08:00:00.000Z';
const id = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

async function pageWith(count: number) {
  const { app } = testPage();
  await app.start();
  const records = Array.from({ length: count }, (_, index) => validateRecord(eventRecord({ id: id(index + 1) })));
  for (let start = 0; start < count; start += 200) await app.importCopies(records.slice(start, start + 200), undefined, undefined);
  const saved: Array<[string, string, string]> = [];
  const plans: ExportPlan[] = [];
  const run = (format: ExportFormat, includeSettings = false, answer = true) =>
    exportWorkspaceFile(app, format, {
      includeSettings,
      openParts: (plan) => plans.push(plan),
      now: () => NOW,
      save: async (name, text, type) => (saved.push([name, text, type]), answer),
    });
  return { app, saved, plans, run };
}

describe('exportWorkspaceFile', () => {
  test('names the files by the UTC date, with each format its type, and toasts when saved', async () => {
    const { app, saved, run } = await pageWith(2);
    await run('json');
    await run('md');
    await run('ics');
    expect(saved.map(([name, , type]) => [name, type])).toEqual([
      ['tessavorin-2026-05-01.json', 'application/json'],
      ['tessavorin-2026-05-01.md', 'text/markdown;charset=utf-8'],
      ['tessavorin-2026-05-01.ics', 'text/calendar;charset=utf-8'],
    ]);
    const backup = previewJsonImport(saved[0][1]).backup;
    expect(backup.records).toHaveLength(2);
    expect(backup.settings).not.toHaveProperty('defaultDurationMinutes');
    expect(saved[1][1]).toMatch(/^# Tessavorin 记录\n/);
    expect(saved[2][1]).toMatch(/^BEGIN:VCALENDAR\r\n/);
    expect(app.getSnapshot().toast?.text).toBe(translate('settingsPage.exportDone'));
    expect(exportFileName('2026-12-31T23:59:59Z', 'md')).toBe('tessavorin-2026-12-31.md');
  });

  test('the calendar file reports the records it left out, with their count and reasons', async () => {
    const { app } = await pageWith(1);
    const told: unknown[] = [];
    await exportWorkspaceFile(app, 'ics', { includeSettings: false, openParts: () => undefined, onSkipped: (skipped) => told.push(skipped), save: async () => true });
    expect(told).toEqual([[]]);
    expect(icsSkippedNotice([])).toBeNull();
    const entry = (index: number, reason: 'calendarEnd' | 'timeZone') => ({ recordId: id(index), reason });
    expect(icsSkippedNotice([entry(1, 'timeZone'), entry(2, 'calendarEnd'), entry(3, 'timeZone')])).toBe(
      '有 3 条记录未写入 ICS 文件：结束日期或重复截止日超出日历支持的最后日期；时区不在内置时区数据中。其余记录已导出。',
    );
  });

  test('an empty workspace exports only JSON; other formats show the notice', async () => {
    const { app, saved, run } = await pageWith(0);
    await run('md');
    expect(saved).toHaveLength(0);
    expect(app.getSnapshot().toast?.text).toBe(translate('settingsPage.noRecordsExport'));
    await run('json');
    expect(previewJsonImport(saved[0][1]).total).toBe(0);
  });

  test('the experience namespaces go along only with the switch; a cancelled save shows nothing', async () => {
    const { app, saved, run } = await pageWith(1);
    await app.saveAppearance({ theme: 'dark', density: 'compact', fontScale: 1 });
    app.dismissToast();
    await run('json', false, false);
    await run('json', true, false);
    expect(previewJsonImport(saved[0][1]).backup.experience).toBeUndefined();
    expect(previewJsonImport(saved[1][1]).backup.experience?.experienceView).toMatchObject({ theme: 'dark' });
    expect(app.getSnapshot().toast).toBeNull();
  });

  test('more than 200 records open the parts instead of saving', async () => {
    const { saved, plans, run } = await pageWith(201);
    await run('json');
    expect(saved).toHaveLength(0);
    expect(plans[0].parts.map((part) => part.count)).toEqual([200, 1]);
  });
});

describe('restoreRequest', () => {
  test('restores the display preferences with the current entry defaults, and lists what it replaces', async () => {
    const { app, saved, run } = await pageWith(1);
    await app.saveAppearance({ theme: 'dark', density: 'compact', fontScale: 1 });
    await run('json', true);
    const preview = previewJsonImport(saved[0][1]);
    const current = { ...app.getSnapshot().prefs, defaultDurationMinutes: 90 };
    const none = restoreRequest(preview, { preferences: false, experience: false }, current);
    expect(replacedNamespaces(none)).toEqual([]);
    const both = restoreRequest(preview, { preferences: true, experience: true }, current);
    expect(both.preferences?.defaultDurationMinutes).toBe(90);
    expect(both.preferences?.timeZone).toBe(current.timeZone);
    expect(replacedNamespaces(both)).toEqual(['preferences', 'experienceView']);
  });
});
