import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { eventRecord, eventRecordV3, failure } from '../record/testRecords';
import { previewJsonImport, previewJsonImportV4 } from './backupPreview';
import { checkBackupCommitSize } from './backupText';
import { backupPartName, createJsonExportPlan, createJsonExportPlanV4, exportJson, exportJsonV4 } from './jsonBackup';

const AT = '2026-12-17T23:38:35.123Z';
const SETTINGS = { uiLocale: 'zh-CN', formatLocale: 'zh-CN', timeZone: 'Asia/Shanghai', hourCycle: 'h23', weekStartsOn: 1, holidayRegion: null };
const DISPLAY = { lunar: true, china: true, france: false, chinaWorkdays: true, franceRegion: 'metropole' };
const EMPTY_EXPERIENCE = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };

function id(n: number): string {
  return `00000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
}

function records(count: number, changes: (n: number) => { [member: string]: unknown } = () => ({})): { [member: string]: unknown }[] {
  return Array.from({ length: count }, (_, n) => eventRecord({ id: id(n), ...changes(n) }));
}

/** The same value with every object's members in reverse order, so the writer must order them itself. */
function reversed(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(reversed);
  if (value === null || typeof value !== 'object') return value;
  return Object.fromEntries(Object.entries(value).reverse().map(([name, member]) => [name, reversed(member)]));
}

describe('exportJson', () => {
  it('writes the same bytes as Python json.dumps(indent=2, ensure_ascii=False)', () => {
    const fixtures = new URL('./fixtures/', import.meta.url);
    const input = JSON.parse(readFileSync(new URL('backup-input.json', fixtures), 'utf8')) as { [member: string]: unknown };
    const expected = readFileSync(new URL('backup-expected.json', fixtures));
    const text = exportJson(reversed(input.records), reversed(input.settings), '2026-12-18T00:38:35.123+01:00');
    expect(Buffer.from(text, 'utf8').equals(expected)).toBe(true);
  });

  it.each([
    ['no display switches', [eventRecord()], SETTINGS, undefined, 1],
    ['null settings', [], null, undefined, 1],
    ['display switches', [], { ...SETTINGS, calendarDisplay: DISPLAY }, undefined, 2],
    ['a version 2 record', [eventRecord({ schemaVersion: 2, experience: EMPTY_EXPERIENCE })], SETTINGS, undefined, 3],
    ['experience settings', [], SETTINGS, { experienceView: undefined, calendarSets: { version: 1, items: [] } }, 3],
    ['an experience without members', [], SETTINGS, {}, 1],
  ])('chooses the version for %s', (_, list, settings, experience, version) => {
    const value = JSON.parse(exportJson(list, settings, AT, experience ? JSON.parse(JSON.stringify(experience)) : experience)) as {
      [member: string]: unknown;
    };
    expect(value.schemaVersion).toBe(version);
    expect('experience' in value).toBe(version === 3 && experience !== undefined);
  });

  it('refuses too many records, duplicate ids and too large a commit', () => {
    expect(failure(() => exportJson(records(201), SETTINGS, AT))).toEqual({ code: 'INVALID_INPUT', field: 'backup.records' });
    expect(failure(() => exportJson([eventRecord(), eventRecord()], SETTINGS, AT))).toEqual({ code: 'INVALID_INPUT', field: 'records.duplicateId' });
    expect(failure(() => exportJson({}, SETTINGS, AT))).toEqual({ code: 'INVALID_INPUT', field: 'records' });
    const large = records(60, () => ({ body: 'a'.repeat(100_000) }));
    expect(failure(() => exportJson(large, SETTINGS, AT))).toEqual({ code: 'INVALID_INPUT', field: 'backup.size' });
  });

  it('writes version 4 only with a version 3 record', () => {
    expect(exportJsonV4([eventRecord()], SETTINGS, AT)).toBe(exportJson([eventRecord()], SETTINGS, AT));
    const value = JSON.parse(exportJsonV4([eventRecord(), eventRecordV3({ id: id(9) })], SETTINGS, AT)) as { schemaVersion: number };
    expect(value.schemaVersion).toBe(4);
    expect(failure(() => exportJsonV4(records(201), SETTINGS, AT))).toEqual({ code: 'INVALID_INPUT', field: 'backup.records' });
  });
});

describe('createJsonExportPlan', () => {
  it('cuts 450 records into 200, 200 and 50 in id order with the same settings', () => {
    const list = records(450, (n) => ({ deletedAt: n % 100 === 0 ? AT : null })).reverse();
    const plan = createJsonExportPlan(list, SETTINGS, AT);
    expect(plan.total).toBe(450);
    expect(plan.parts.map((part) => [part.count, part.deleted])).toEqual([[200, 2], [200, 2], [50, 1]]);
    expect(plan.parts[1].name).toBe('tessavorin-20261217233835123-part-0002-of-0003.json');
    const ids = plan.parts.flatMap((part) => (JSON.parse(part.content) as { records: { id: string }[] }).records.map((record) => record.id));
    expect(ids).toEqual(list.map((record) => record.id).sort());
    for (const part of plan.parts) {
      expect(part.bytes).toBe(Buffer.byteLength(part.content));
      expect(previewJsonImport(part.content).backup.settings).toEqual(SETTINGS);
    }
  });

  it('writes one part for an empty workspace', () => {
    const plan = createJsonExportPlan([], SETTINGS, AT);
    expect(plan.parts.map((part) => [part.name, part.count])).toEqual([['tessavorin-20261217233835123-part-0001-of-0001.json', 0]]);
    expect(JSON.parse(plan.parts[0].content)).toMatchObject({ schemaVersion: 1, records: [] });
  });

  it('halves a chunk that fails the size estimate; version 4 parts hold version 3 records', () => {
    const big = records(200, () => ({ body: 'b'.repeat(40_000) }));
    const plan = createJsonExportPlan(big, SETTINGS, AT);
    expect(plan.parts.map((part) => part.count)).toEqual([100, 100]);
    for (const part of plan.parts) expect(() => checkBackupCommitSize(JSON.parse(part.content).records, SETTINGS)).not.toThrow();
    expect(backupPartName(AT, 12, 345)).toBe('tessavorin-20261217233835123-part-0012-of-0345.json');
    expect(backupPartName('2026-12-18T00:01:00.950Z', 1, 2)).toBe('tessavorin-20261218000100950-part-0001-of-0002.json');
    expect(backupPartName('2026-12-18T01:01:00+01:00', 1, 1)).toBe('tessavorin-20261218000100000-part-0001-of-0001.json');
    const v4 = createJsonExportPlanV4([eventRecordV3({ id: id(1) }), eventRecord({ id: id(0) })], SETTINGS, AT);
    expect(JSON.parse(v4.parts[0].content)).toMatchObject({ schemaVersion: 4, records: [{ id: id(0) }, { id: id(1) }] });
  });
});

function backupText(value: { [member: string]: unknown }): string {
  return JSON.stringify({ schemaVersion: 1, exportedAt: AT, settings: SETTINGS, records: [], ...value });
}

describe('previewJsonImport', () => {
  it('counts kinds, deleted records and relations to records outside the file', () => {
    const related = [{ recordId: id(7), role: 'related', sourceKey: null, occurrenceKey: null, seriesId: null }];
    const list = [
      eventRecord({ id: id(1), deletedAt: AT }),
      eventRecord({ id: id(2), schemaVersion: 2, experience: { ...EMPTY_EXPERIENCE, related } }),
      eventRecord({ id: id(3), kind: 'note', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } }),
    ];
    const preview = previewJsonImport(backupText({ schemaVersion: 3, exportedAt: '2026-12-18T00:38:35.123+01:00', records: list }));
    expect(preview).toMatchObject({
      total: 3,
      deleted: 1,
      countsByKind: { event: 2, note: 1, task: 0, milestone: 0 },
      unresolvedRelations: [{ recordId: id(2), targetRecordId: id(7) }],
      attachmentsIncluded: false,
    });
    expect(preview.backup.exportedAt).toBe(AT);
  });

  it.each([
    ['not JSON', '{', 'INVALID_INPUT', 'backup.json'],
    ['an extra member', backupText({ extra: 1 }), 'INVALID_INPUT', 'backup'],
    ['version 4', backupText({ schemaVersion: 4 }), 'INVALID_INPUT', 'backup'],
    ['201 records', backupText({ records: records(201) }), 'INVALID_INPUT', 'backup'],
    ['no settings member', JSON.stringify({ schemaVersion: 1, exportedAt: AT, records: [] }), 'INVALID_INPUT', 'settings'],
    ['version 2 without display switches', backupText({ schemaVersion: 2 }), 'INVALID_INPUT', 'backup.version'],
    ['version 1 with display switches', backupText({ settings: { ...SETTINGS, calendarDisplay: DISPLAY } }), 'INVALID_INPUT', 'backup.version'],
    ['version 1 with experience', backupText({ experience: {} }), 'INVALID_INPUT', 'backup.version'],
    [
      'a version 2 record in version 2',
      backupText({ schemaVersion: 2, settings: { ...SETTINGS, calendarDisplay: DISPLAY }, records: [eventRecord({ schemaVersion: 2, experience: EMPTY_EXPERIENCE })] }),
      'SCHEMA_UNSUPPORTED',
      'backup.version',
    ],
    ['a bad instant', backupText({ exportedAt: 'yesterday' }), 'INVALID_INSTANT', 'exportedAt'],
    ['a text over 10 MiB', ' '.repeat(10_485_761), 'INVALID_INPUT', 'backup.size'],
  ])('refuses %s', (_, text, code, field) => {
    expect(failure(() => previewJsonImport(text))).toEqual({ code, field });
  });

  it('accepts null settings and a version 3 backup of version 1 records without experience', () => {
    expect(previewJsonImport(backupText({ settings: null })).backup.settings).toBeNull();
    expect(previewJsonImport(backupText({ schemaVersion: 3, records: [eventRecord()] })).total).toBe(1);
  });

  it('reads version 4 only with the version 4 reader, which reports too many records as too large', () => {
    const v4 = backupText({ schemaVersion: 4, records: [eventRecordV3()] });
    expect(previewJsonImportV4(v4).backup.records[0].schemaVersion).toBe(3);
    expect(previewJsonImportV4(backupText({})).backup.schemaVersion).toBe(1);
    expect(failure(() => previewJsonImportV4(backupText({ schemaVersion: 4, records: records(201) })))).toEqual({
      code: 'INVALID_INPUT',
      field: 'backup.records',
    });
  });
});
