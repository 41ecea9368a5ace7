import { describe, expect, test } from 'vitest';
import { translate } from '../../messages';
import { emptyExperience, validateRecord, type Record } from '../../record';
import { eventRecord } from '../../record/testRecords';
import { calendarImportBatches } from './localChanges';
import { testPage } from './testEnvironment';

const id = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
const record = (index: number, changes: { [member: string]: unknown } = {}): Record => validateRecord(eventRecord({ id: id(index), ...changes }));

describe('importCopies', () => {
  test('copies arrive under new ids with the count toast; namespaces are written', async () => {
    const { app } = testPage();
    await app.start();
    await app.importCopies([record(1), record(2)], undefined, { experienceView: { version: 1, view: 'week' } });
    const state = app.getSnapshot();
    expect(state.records).toHaveLength(2);
    expect(state.records.map((item) => item.id)).not.toContain(id(1));
    expect(state.toast?.text).toBe(translate('settingsPage.importDone_other', { count: 2 }));
    expect((state.snapshot?.settings as { experienceView: unknown }).experienceView).toEqual({ version: 1, view: 'week' });
  });

  test('a namespace changed since the preview refuses the whole import', async () => {
    const { app } = testPage();
    await app.start();
    const baseline = app.getSnapshot().snapshot?.settings ?? null;
    await app.saveAppearance({ theme: 'dark', density: 'compact', fontScale: 1 });
    await expect(app.importCopies([record(1)], undefined, { experienceView: { version: 1 } }, baseline)).rejects.toMatchObject({
      code: 'VERSION_CONFLICT',
      field: 'settings.experienceView',
    });
    expect(app.getSnapshot().records).toHaveLength(0);
  });

  test('data without an editor in this version is refused', async () => {
    const { app } = testPage();
    await app.start();
    const planned = record(1, { schemaVersion: 2, experience: { ...emptyExperience(), seriesId: id(9) } });
    await expect(app.importCopies([planned], undefined, undefined)).rejects.toMatchObject({ code: 'SCHEMA_UNSUPPORTED', field: 'import.unreleased' });
    await expect(app.importCopies([record(1)], undefined, { budgets: { version: 1, items: [] } })).rejects.toMatchObject({
      field: 'import.unreleased',
    });
  });

  test('copying the guest records needs a session and an account workspace', async () => {
    const { app } = testPage();
    await app.start();
    await expect(app.copyGuest()).rejects.toMatchObject({ code: 'UNAUTHENTICATED' });
  });
});

describe('importCalendar', () => {
  test('batches hold fewer than 101 records and at most 3 MiB, and always their first record', () => {
    const small = Array.from({ length: 250 }, (_, index) => record(index + 1));
    expect(calendarImportBatches(small).map((batch) => batch.length)).toEqual([100, 100, 50]);
    const large = Array.from({ length: 4 }, (_, index) => ({ ...record(index + 1), body: 'x'.repeat(1_000_000) }));
    expect(calendarImportBatches(large).map((batch) => batch.length)).toEqual([3, 1]);
    expect(calendarImportBatches([])).toEqual([]);
  });

  test('imports the records the duplicate rule keeps, with the count toast', async () => {
    const { app } = testPage();
    await app.start();
    await app.save(record(1), null);
    const unique = (given: readonly Record[], existing: readonly Record[]) => given.filter((item) => !existing.some((other) => other.title === item.title));
    await app.importCalendar([record(2), record(3, { title: '新的' })], unique);
    expect(app.getSnapshot().records).toHaveLength(2);
    expect(app.getSnapshot().toast?.text).toBe(translate('migration.done_other', { count: 1 }));
  });

  test('a failure keeps what was committed and answers "ICS_PARTIAL_IMPORT"', async () => {
    const { app, driver } = testPage();
    await app.start();
    const commit = driver.commit.bind(driver);
    let commits = 0;
    driver.commit = async (...args) => {
      commits += 1;
      if (commits === 2) throw { code: 'STORAGE_BUSY' };
      return commit(...args);
    };
    const records = Array.from({ length: 150 }, (_, index) => record(index + 1));
    await expect(app.importCalendar(records, (given) => [...given])).rejects.toEqual({ code: 'ICS_PARTIAL_IMPORT' });
    expect(app.getSnapshot().records).toHaveLength(100);
    expect(app.getSnapshot().busy).toBe(false);
  });
});
