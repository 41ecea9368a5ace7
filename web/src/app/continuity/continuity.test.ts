import { describe, expect, test } from 'vitest';
import { eventRecord, OTHER_ID, RECORD_ID } from '../../record/testRecords';
import { validateRecord, type Record } from '../../record';
import { StorageError, WorkspaceRepository, type Batch, type WorkspaceSnapshot } from '../../store';
import { FaultyDriver, freshDatabaseName, pageDriver, refusal } from '../../store/repository/testRepository';
import { draftCommitDriver } from './draftCommitDriver';
import { draftConflicts, validateDrafts, type EditorDraft } from './drafts';
import { ExperienceStore, readExperienceView } from './experienceStore';
import { writeSettingsNamespace } from './settingsNamespaceWriter';
import { draft, editorFields } from './testDrafts';

const WS = 'ws';
const record = (changes: { [member: string]: unknown } = {}): Record => validateRecord(eventRecord(changes));

async function workspace(settings: unknown = null) {
  const databaseName = freshDatabaseName();
  const driver = new FaultyDriver(pageDriver(databaseName));
  await driver.commit(WS, 0, crypto.randomUUID(), { accountId: { value: null }, settings: { value: settings as never } });
  return { driver, databaseName, other: pageDriver(databaseName) };
}

const settingsOf = async (driver: FaultyDriver): Promise<{ [name: string]: unknown }> =>
  (await driver.load(WS)).settings as { [name: string]: unknown };

describe('writeSettingsNamespace', () => {
  test('replaces the namespace and keeps the others', async () => {
    const { driver } = await workspace({ budgets: { version: 1, items: [] } });
    await writeSettingsNamespace(driver, WS, 'preferences', null, { weekStartsOn: 0 });
    expect(await settingsOf(driver)).toEqual({ budgets: { version: 1, items: [] }, preferences: { weekStartsOn: 0 } });
  });

  test('a namespace changed meanwhile conflicts and nothing is written', async () => {
    const { driver } = await workspace({ preferences: { weekStartsOn: 0 } });
    expect(await refusal(writeSettingsNamespace(driver, WS, 'preferences', null, { weekStartsOn: 1 }))).toEqual({ code: 'CAS_CONFLICT' });
    expect(driver.commits).toHaveLength(1);
  });

  test('a moved generation is retried once; a second move answers "CAS_CONFLICT"', async () => {
    const { driver } = await workspace();
    driver.faults.push('cas');
    await writeSettingsNamespace(driver, WS, 'preferences', null, { hourCycle: 'h12' });
    expect((await settingsOf(driver)).preferences).toEqual({ hourCycle: 'h12' });
    driver.faults.push('cas', 'cas');
    expect(await refusal(writeSettingsNamespace(driver, WS, 'drafts', null, { version: 1, items: [] }))).toEqual({ code: 'CAS_CONFLICT' });
  });

  test('an unknown outcome resends the same commit, answered from its receipt', async () => {
    const { driver } = await workspace();
    driver.faults.push('io-after-apply');
    const snapshot = await writeSettingsNamespace(driver, WS, 'preferences', null, { weekStartsOn: 0 });
    expect(snapshot.generation).toBe(2);
    const [first, second] = driver.commits.slice(-2);
    expect(second).toEqual(first);
  });

  test.each(['STORAGE_BUSY', 'INVALID_INPUT', 'SCHEMA_UNSUPPORTED'] as const)('a %s failure keeps its own code', async (code) => {
    const { driver } = await workspace();
    driver.commit = () => Promise.reject(new StorageError(code));
    expect(await refusal(writeSettingsNamespace(driver, WS, 'preferences', null, {}))).toEqual({ code });
  });

  test('refuses an unknown namespace and settings that are not an object', async () => {
    const { driver } = await workspace([1, 2]);
    expect(await refusal(writeSettingsNamespace(driver, WS, 'theme', null, {}))).toEqual({ code: 'INVALID_INPUT', field: 'settings.namespace' });
    expect(await refusal(writeSettingsNamespace(driver, WS, 'preferences', null, {}))).toEqual({ code: 'INVALID_INPUT', field: 'settings' });
  });
});

describe('ExperienceStore', () => {
  test('the twenty-first scroll key pushes out the oldest; positions are whole and not negative', async () => {
    const { driver } = await workspace();
    const store = new ExperienceStore(driver, WS);
    for (let index = 1; index <= 21; index += 1) await store.saveScroll(`key${index}`, index + 0.4, -3);
    const scroll = readExperienceView((await driver.load(WS)).settings).scroll ?? [];
    expect(scroll).toHaveLength(20);
    expect(scroll[0]).toEqual({ key: 'key2', top: 2, left: 0 });
    expect(scroll[19]).toEqual({ key: 'key21', top: 21, left: 0 });
    await store.saveScroll('key2', 7, 8);
    expect(readExperienceView((await driver.load(WS)).settings).scroll?.at(-1)).toEqual({ key: 'key2', top: 7, left: 8 });
  });

  test('a view equal to the stored one is not written', async () => {
    const { driver } = await workspace();
    const store = new ExperienceStore(driver, WS);
    await store.saveView({ route: 'notes', date: '2026-05-02' });
    const commits = driver.commits.length;
    await store.saveView({ route: 'notes' });
    expect(driver.commits).toHaveLength(commits);
    expect(readExperienceView((await driver.load(WS)).settings)).toEqual({ version: 1, route: 'notes', date: '2026-05-02' });
  });

  test('an invalid stored view reads as {version: 1}; every store fails and leaves it as it is', async () => {
    const stored = { version: 2, route: 'notes' };
    const { driver } = await workspace({ experienceView: stored });
    expect(readExperienceView((await driver.load(WS)).settings)).toEqual({ version: 1 });
    const store = new ExperienceStore(driver, WS);
    await expect(store.saveView({ route: 'today' })).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    await expect(store.saveScroll('calendar:month', 1, 1)).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    expect((await settingsOf(driver)).experienceView).toEqual(stored);
  });

  test('writes of one workspace run one after another, also across stores', async () => {
    const { driver } = await workspace();
    const one = new ExperienceStore(driver, WS);
    const two = new ExperienceStore(driver, WS);
    await Promise.all([one.saveScroll('a', 1, 0), two.saveScroll('b', 2, 0), one.saveView({ view: 'week' })]);
    expect(readExperienceView((await driver.load(WS)).settings)).toEqual({
      version: 1,
      view: 'week',
      scroll: [
        { key: 'a', top: 1, left: 0 },
        { key: 'b', top: 2, left: 0 },
      ],
    });
  });

  test('the twenty-first draft is refused', async () => {
    const { driver } = await workspace();
    const store = new ExperienceStore(driver, WS);
    for (let number = 1; number <= 20; number += 1) await store.saveDraft(draft(number), null);
    expect((await store.readDrafts()).items).toHaveLength(20);
    expect(await refusal(store.saveDraft(draft(21), null))).toEqual({ code: 'INVALID_INPUT', field: 'drafts.items' });
  });

  test('a draft changed in another window: storing over it or removing it conflicts', async () => {
    const { driver, other } = await workspace();
    const mine = new ExperienceStore(driver, WS);
    await mine.saveDraft(draft(1), null);
    const theirs = new ExperienceStore(other, WS);
    const changed = draft(1, null, '另一个窗口');
    await theirs.saveDraft(changed, draft(1));
    expect(await refusal(mine.removeDraft(draft(1)))).toEqual({ code: 'CAS_CONFLICT' });
    expect(await refusal(mine.saveDraft(draft(1, null, '我的'), draft(1)))).toEqual({ code: 'CAS_CONFLICT' });
    expect((await mine.readDrafts()).items).toEqual([changed]);
    await mine.removeDraft(changed);
    expect((await mine.readDrafts()).items).toEqual([]);
  });
});

describe('validateDrafts', () => {
  test('a missing namespace has no drafts; the answer is a copy', () => {
    expect(validateDrafts(null)).toEqual({ version: 1, items: [] });
    const stored = { version: 1, items: [draft(1)] };
    const read = validateDrafts(stored);
    expect(read).toEqual(stored);
    expect(read.items[0]).not.toBe(stored.items[0]);
  });

  test.each([
    ['an emptied interval', { ...draft(1), editorFields: { ...draft(1).editorFields, draft: { ...editorFields(), interval: '' } } }, 'INVALID_INPUT'],
    ['an emptied count', { ...draft(1), editorFields: { ...draft(1).editorFields, draft: { ...editorFields(), count: null } } }, 'INVALID_INPUT'],
    ['a 24th form member', { ...draft(1), editorFields: { ...draft(1).editorFields, draft: { ...editorFields(), extra: '' } } }, 'INVALID_INPUT'],
    ['a missing form member', { ...draft(1), editorFields: { ...draft(1).editorFields, draft: { ...editorFields(), google: undefined } } }, 'INVALID_INPUT'],
    ['an unknown kind', { ...draft(1), editorFields: { ...draft(1).editorFields, draft: editorFields({ kind: 'memo' as never }) } }, 'INVALID_INPUT'],
    ['a draft id that is no UUID', { ...draft(1), draftId: 'x' }, 'INVALID_UUID'],
    ['an editor date that does not parse', { ...draft(1), editorFields: { ...draft(1).editorFields, date: '2026-02-30' } }, 'INVALID_DATE'],
    ['an instant that does not parse', { ...draft(1), updatedAt: 'yesterday' }, 'INVALID_INSTANT'],
    ['a base record of another id', { ...draft(1, record()), recordId: OTHER_ID }, 'INVALID_INPUT'],
    ['an occurrence with a recurrence', { ...draft(1, record()), originalOccurrence: { kind: 'date', date: '2026-05-01', recurrence: null } }, 'INVALID_INPUT'],
  ])('%s is refused', (_name, item, code) => {
    expect(() => validateDrafts({ version: 1, items: [item] })).toThrow(expect.objectContaining({ code }));
  });

  test('two drafts of one id, and more than 262,144 bytes in one draft, are refused', () => {
    expect(() => validateDrafts({ version: 1, items: [draft(1), draft(1)] })).toThrow(expect.objectContaining({ code: 'INVALID_INPUT' }));
    const large = { ...draft(2), editorFields: { ...draft(2).editorFields, draft: editorFields({ body: 'x'.repeat(262_144) }) } };
    expect(() => validateDrafts({ version: 1, items: [large] })).toThrow(expect.objectContaining({ code: 'INVALID_INPUT', field: 'drafts.items.0' }));
  });

  test('a draft conflicts when its record changed or is gone', () => {
    const base = record();
    expect(draftConflicts(draft(1, base), [base])).toBe(false);
    expect(draftConflicts(draft(1, base), [{ ...base, title: '改' }])).toBe(true);
    expect(draftConflicts(draft(1, base), [])).toBe(true);
    expect(draftConflicts(draft(1), [])).toBe(false);
  });
});

describe('draftCommitDriver', () => {
  async function saveThrough(driver: FaultyDriver, stored: EditorDraft | null, draftId: string, title = '会议') {
    const repo = new WorkspaceRepository(draftCommitDriver(driver, stored, draftId), { workspaceId: WS });
    return repo.save(record({ title }), { expectedContent: null });
  }

  test('the record and the draft removal are one commit', async () => {
    const { driver } = await workspace();
    const store = new ExperienceStore(driver, WS);
    await store.saveDraft(draft(1), null);
    await store.saveDraft(draft(2), null);
    const before = (await driver.load(WS)).generation;
    const snapshot: WorkspaceSnapshot = await saveThrough(driver, draft(1), draft(1).draftId);
    expect(snapshot.generation).toBe(before + 1);
    expect(snapshot.records.map((row) => row.id)).toEqual([RECORD_ID]);
    expect((await store.readDrafts()).items).toEqual([draft(2)]);
  });

  test('a stored draft changed meanwhile fails the save with "CAS_CONFLICT" and writes nothing', async () => {
    const { driver } = await workspace();
    const store = new ExperienceStore(driver, WS);
    await store.saveDraft(draft(1, null, '另一个窗口'), null);
    const before = (await driver.load(WS)).generation;
    expect(await refusal(saveThrough(driver, draft(1), draft(1).draftId))).toEqual({ code: 'CAS_CONFLICT' });
    expect((await driver.load(WS)).generation).toBe(before);
  });

  test('a retried commit is sent identically and answered from its receipt', async () => {
    const { driver } = await workspace();
    await new ExperienceStore(driver, WS).saveDraft(draft(1), null);
    driver.faults.push('io-after-apply');
    const sent: Batch[] = [];
    const inner = driver.commit.bind(driver);
    driver.commit = async (...args) => {
      sent.push(args[3]);
      return inner(...args);
    };
    const snapshot = await saveThrough(driver, draft(1), draft(1).draftId);
    expect(sent).toHaveLength(2);
    expect(sent[1]).toBe(sent[0]);
    expect(snapshot.records).toHaveLength(1);
    expect(validateDrafts((snapshot.settings as { drafts: unknown }).drafts).items).toEqual([]);
  });

  test('drafts that fail their check do not block the record; they stay as stored', async () => {
    const damaged = { version: 1, items: [{ draftId: 'not-a-uuid' }] };
    const { driver } = await workspace({ drafts: damaged });
    const snapshot = await saveThrough(driver, null, draft(1).draftId);
    expect(snapshot.records).toHaveLength(1);
    expect((snapshot.settings as { drafts: unknown }).drafts).toEqual(damaged);
    expect(await refusal(new ExperienceStore(driver, WS).saveDraft(draft(1), null))).toMatchObject({ code: 'INVALID_INPUT' });
  });

  test('is refused without a draft id', () => {
    expect(() => draftCommitDriver(pageDriver(freshDatabaseName()), null)).toThrow(expect.objectContaining({ code: 'INVALID_INPUT' }));
  });
});
