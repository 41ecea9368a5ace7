import { expect, test } from 'vitest';
import { validateRecord } from '../../record';
import { eventRecord } from '../../record/testRecords';
import { previewJsonImport } from '../../transfer/backupPreview';
import { checkBackupCommitSize } from '../../transfer/backupText';
import { exportJson } from '../../transfer/jsonBackup';
import { testPage } from './testEnvironment';

const AT = '2026-05-01T08:00:00.000Z';
const SETTINGS = { uiLocale: 'zh-CN', formatLocale: 'zh-CN', timeZone: 'Asia/Shanghai', hourCycle: 'h23', weekStartsOn: 1, holidayRegion: null };
const id = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

const template = validateRecord(eventRecord());

function records(bodyLength: number) {
  const body = 'x'.repeat(bodyLength);
  return Array.from({ length: 200 }, (_, index) => ({ ...template, id: id(index + 1), body }));
}

function fits(bodyLength: number): boolean {
  try {
    checkBackupCommitSize(records(bodyLength), SETTINGS);
    return true;
  } catch {
    return false;
  }
}

test('a backup just inside the commit estimate restores in one commit', async () => {
  let low = 0;
  let high = 40_000;
  while (high - low > 1) {
    const middle = Math.floor((low + high) / 2);
    if (fits(middle)) low = middle;
    else high = middle;
  }
  expect(() => exportJson(records(high), SETTINGS, AT)).toThrow(expect.objectContaining({ field: 'backup.size' }));
  const preview = previewJsonImport(exportJson(records(low), SETTINGS, AT));
  const { app } = testPage();
  await app.start();
  await app.importCopies(preview.backup.records as never);
  const restored = app.getSnapshot().records;
  expect(restored).toHaveLength(200);
  expect(restored.every((record) => record.body.length === low && !preview.backup.records.some((original) => original.id === record.id))).toBe(true);
}, 240_000); // sixteen exports of 200 near-limit records: seconds on a quiet machine, far more under load

test('restoring the same file twice adds two sets of copies', async () => {
  const preview = previewJsonImport(exportJson(records(10).slice(0, 3), SETTINGS, AT));
  const { app } = testPage();
  await app.start();
  await app.importCopies(preview.backup.records as never);
  await app.importCopies(preview.backup.records as never);
  expect(new Set(app.getSnapshot().records.map((record) => record.id)).size).toBe(6);
});
