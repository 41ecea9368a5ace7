import { describe, expect, it } from 'vitest';
import { splitSeries } from '../../occurrences';
import { toRecordV2, validateRecord, type Record, type Schedule } from '../../record';
import { eventRecord, RECORD_ID } from '../../record/testRecords';
import { readOutbox } from './outboxRows';
import { readRecordRows } from './recordRows';
import { countingIds, steppingClock, testWorkspace, refusal, ACCOUNT_ID, pageDriver, FaultyDriver } from './testRepository';
import type { WorkspaceSnapshot } from '../contract/types';
import { WorkspaceRepository } from './workspaceRepository';

const OTHER_ID = '6fa459ea-ee8a-4ca4-894e-db77e160355e';

function record(changes: { [member: string]: unknown } = {}): Record {
  return validateRecord(eventRecord(changes));
}

function storedContent(snapshot: WorkspaceSnapshot, id = RECORD_ID): Record | undefined {
  return readRecordRows(snapshot).find((stored) => stored.content.id === id)?.content;
}

function revisionsOf(snapshot: WorkspaceSnapshot, id = RECORD_ID) {
  return snapshot.revisions.filter((row) => (row.value as { recordId: string }).recordId === id);
}

describe('the change pipeline', () => {
  it('rebuilds once after a generation conflict, with a new commit id', async () => {
    const { repo, driver, databaseName } = testWorkspace();
    await repo.initialize();
    const other = testWorkspace(databaseName, 1).repo;
    driver.beforeCommit = async () => void (await other.saveSettings({ theirs: 1 }));
    let builds = 0;
    const after = await repo.change((snapshot) => {
      builds += 1;
      return { cursor: { value: String(snapshot.generation) } };
    });
    expect(builds).toBe(2);
    expect(driver.commits.slice(1).map(([, generation, commitId]) => [generation, commitId])).toEqual([
      [1, '00000000-0000-4000-8000-000000000002'],
      [2, '00000000-0000-4000-8000-000000000003'],
    ]);
    expect(after).toMatchObject({ generation: 3, cursor: '2', settings: { theirs: 1 } });
  });

  it('passes a second generation conflict on with its current generation', async () => {
    const { repo, driver } = testWorkspace();
    driver.faults.push('cas', 'cas');
    const error = await repo.initialize().catch((thrown: unknown) => thrown);
    expect(error).toMatchObject({ name: 'StorageError', code: 'CAS_CONFLICT', currentGeneration: 1 });
    expect(driver.commits).toHaveLength(2);
  });

  it('resends the same commit once after "STORAGE_IO", which the store answers as a replay', async () => {
    const { repo, driver } = testWorkspace();
    driver.faults.push('io-after-apply');
    const after = await repo.save(record());
    expect(driver.commits).toHaveLength(2);
    expect(driver.commits[1]).toStrictEqual(driver.commits[0]);
    expect(after.generation).toBe(1);
    expect(await driver.inner.commit(...driver.commits[0])).toMatchObject({ generation: 1, replayed: true });
  });

  it.each<[string, ('io-before-apply' | 'cas')[], string | null]>([
    ['"STORAGE_IO" before the store applied it: the resend applies it', ['io-before-apply'], null],
    ['"STORAGE_IO" on the second attempt is resent too', ['cas', 'io-after-apply' as 'cas'], null],
    ['the resend failing is final, even with "CAS_CONFLICT"', ['io-before-apply', 'cas'], 'CAS_CONFLICT'],
    ['two "STORAGE_IO" answers fail', ['io-before-apply', 'io-before-apply'], 'STORAGE_IO'],
  ])('%s', async (_case, faults, failure) => {
    const { repo, driver } = testWorkspace();
    driver.faults.push(...faults);
    const outcome = await repo.initialize().then(
      (snapshot) => snapshot.generation,
      (error: { code: string }) => error.code,
    );
    expect(outcome).toBe(failure ?? 1);
  });

  it('makes the copies of an import once, before the pipeline', async () => {
    const { repo, driver, databaseName } = testWorkspace();
    await repo.initialize();
    const other = testWorkspace(databaseName, 1).repo;
    driver.beforeCommit = async () => void (await other.saveSettings(null));
    const after = await repo.importCopies([record()]);
    const [first, second] = driver.commits.slice(1).map(([, , , batch]) => batch);
    expect(second.records).toStrictEqual(first.records);
    expect(second.outbox?.upsert[0].id).not.toBe(first.outbox?.upsert[0].id);
    expect(storedContent(after, first.records!.upsert[0].id)).toMatchObject({ createdAt: '2026-05-01T08:00:01Z' });
  });
});

describe('two pages over one IndexedDB database', () => {
  it('lets one save of a record win; the other answers VERSION_CONFLICT after its rebuild', async () => {
    const first = testWorkspace();
    const original = record();
    await first.repo.save(original);
    const second = testWorkspace(first.databaseName, 1);
    const expected = { expectedContent: storedContent(await second.repo.load()) };
    second.driver.beforeCommit = async () => void (await first.repo.save(record({ title: '第一页' }), expected));
    expect(await refusal(second.repo.save(record({ title: '第二页' }), expected))).toEqual({ code: 'VERSION_CONFLICT', field: 'record' });
    expect(second.driver.commits).toHaveLength(1);
    expect(storedContent(await second.repo.load())?.title).toBe('第一页');
  });
});

describe('initialize', () => {
  it('creates the workspace once and then only checks its account', async () => {
    const { repo, driver } = testWorkspace();
    expect(await repo.initialize()).toMatchObject({ generation: 1, accountId: null });
    expect(await repo.initialize(null)).toMatchObject({ generation: 1 });
    expect(driver.commits).toHaveLength(1);
    expect(await refusal(repo.initialize(ACCOUNT_ID))).toEqual({ code: 'INVALID_INPUT', field: 'accountId' });
    expect(await refusal(() => repo.initialize('account-1'))).toEqual({ code: 'INVALID_UUID', field: 'accountId' });
  });

  it('binds an account workspace to the id exactly as given', async () => {
    const { repo } = testWorkspace();
    const upper = ACCOUNT_ID.toUpperCase();
    expect((await repo.initialize(upper)).accountId).toBe(upper);
  });
});

describe('save', () => {
  it('saves a new record: one record row, one revision, one queued entry on base 0', async () => {
    const { repo } = testWorkspace();
    await repo.initialize();
    const after = await repo.save(record({ createdAt: '2020-01-01T00:00:00Z' }));
    expect(readRecordRows(after)).toEqual([
      { content: record({ createdAt: '2020-01-01T00:00:00Z', updatedAt: '2026-05-01T08:00:01Z' }), serverVersion: 0 },
    ]);
    expect(after.revisions.map((row) => row.value)).toMatchObject([{ recordId: RECORD_ID, sequence: 2, serverVersion: 0, savedAt: '2026-05-01T08:00:01.000Z' }]);
    expect(readOutbox(after)).toMatchObject([{ recordId: RECORD_ID, state: 'queued', baseVersion: 0, sequence: 2, attempts: 0, sent: false }]);
  });

  it('keeps the stored createdAt and stamps updatedAt from the clock', async () => {
    const { repo } = testWorkspace();
    const first = storedContent(await repo.save(record()))!;
    const second = storedContent(await repo.save(record({ createdAt: '2000-01-01T00:00:00Z', title: '改' }), { expectedContent: first }))!;
    expect(second.createdAt).toBe(first.createdAt);
    expect(second.updatedAt).toBe('2026-05-01T08:00:02Z');
  });

  it.each<[string, (repo: WorkspaceRepository) => Promise<unknown>, { code: string; field?: string }]>([
    ['an existing record without options', async (repo) => repo.save(record()), { code: 'VERSION_CONFLICT', field: 'record' }],
    ['options without expectedContent', async (repo) => repo.save(record(), {}), { code: 'INVALID_INPUT', field: 'expectedContent' }],
    ['an outdated expected content', async (repo) => repo.save(record(), { expectedContent: record({ title: '旧' }) }), { code: 'VERSION_CONFLICT', field: 'record' }],
    ['version 1 over version 2', async (repo) => {
      const stored = storedContent(await repo.save(toRecordV2(record()), { expectedContent: storedContent(await repo.load()) }))!;
      return repo.save(record(), { expectedContent: stored });
    }, { code: 'SCHEMA_UNSUPPORTED', field: 'schemaVersion' }],
  ])('refuses %s', async (_case, run, expected) => {
    const { repo } = testWorkspace();
    await repo.save(record());
    expect(await refusal(run(repo))).toEqual(expected);
  });

  it('supersedes the last queued entry that was never sent, but never one that was sent', async () => {
    const { repo } = testWorkspace();
    await repo.initialize(ACCOUNT_ID);
    let snapshot = await repo.save(record());
    snapshot = await repo.save(record({ title: '二' }), { expectedContent: storedContent(snapshot) });
    expect(readOutbox(snapshot)).toHaveLength(1);
    snapshot = await repo.markSending(readOutbox(snapshot)[0].mutationId);
    snapshot = await repo.save(record({ title: '三' }), { expectedContent: storedContent(snapshot) });
    snapshot = await repo.save(record({ title: '四' }), { expectedContent: storedContent(snapshot) });
    expect(readOutbox(snapshot).map((entry) => [entry.state, entry.content.title])).toEqual([
      ['sending', '二'],
      ['queued', '四'],
    ]);
  });

  it('keeps the last 20 revisions of a record after 21 saves', async () => {
    const { repo } = testWorkspace();
    let snapshot = await repo.load();
    for (let n = 1; n <= 21; n += 1) {
      snapshot = await repo.save(record({ title: `第${n}次` }), { expectedContent: storedContent(snapshot) ?? null });
    }
    const kept = revisionsOf(snapshot).map((row) => row.value as unknown as { sequence: number; content: Record });
    expect(kept).toHaveLength(20);
    expect(Math.min(...kept.map((revision) => revision.sequence))).toBe(2);
    expect(kept.map((revision) => revision.content.title)).toContain('第21次');
  });
});

describe('remove, restore and setTaskCompleted', () => {
  it('moves a record to the trash and back, committing nothing when it is already there', async () => {
    const { repo, driver } = testWorkspace();
    await repo.save(record());
    const removed = await repo.remove(RECORD_ID.toUpperCase());
    expect(storedContent(removed)?.deletedAt).toBe('2026-05-01T08:00:02Z');
    expect((await repo.remove(RECORD_ID)).generation).toBe(removed.generation);
    const restored = await repo.restore(RECORD_ID);
    expect(storedContent(restored)?.deletedAt).toBeNull();
    expect((await repo.restore(RECORD_ID)).generation).toBe(restored.generation);
    expect(driver.commits).toHaveLength(3);
  });

  it.each<[string, (repo: WorkspaceRepository) => Promise<unknown>, { code: string; field?: string }]>([
    ['remove of an id that is no UUID', (repo) => repo.remove('x'), { code: 'INVALID_UUID', field: 'id' }],
    ['remove of an unknown record', (repo) => repo.remove(OTHER_ID), { code: 'INVALID_INPUT', field: 'recordId' }],
    ['restore of an unknown record', (repo) => repo.restore(OTHER_ID), { code: 'INVALID_INPUT', field: 'recordId' }],
    ['completing an event', (repo) => repo.setTaskCompleted(RECORD_ID, true), { code: 'INVALID_INPUT', field: 'kind' }],
    ['completing an unknown record', (repo) => repo.setTaskCompleted(OTHER_ID, true), { code: 'INVALID_INPUT', field: 'recordId' }],
  ])('refuses %s', async (_case, run, expected) => {
    const { repo } = testWorkspace();
    await repo.save(record());
    expect(await refusal(() => run(repo))).toEqual(expected);
  });

  it('completes and reopens a task, committing also when nothing changes', async () => {
    const { repo, driver } = testWorkspace();
    await repo.save(record({ kind: 'task', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } }));
    expect(storedContent(await repo.setTaskCompleted(RECORD_ID, true))?.status).toBe('completed');
    expect(storedContent(await repo.setTaskCompleted(RECORD_ID, false))?.status).toBe('active');
    await repo.setTaskCompleted(RECORD_ID, false);
    expect(driver.commits).toHaveLength(4);
  });
});

describe('saveSeries', () => {
  const series = record({ recurrence: { frequency: 'weekly', interval: 1, count: 10, until: null } });
  const fourth: Schedule = { kind: 'timed', start: '2026-03-23T01:00:00Z', end: '2026-03-23T02:00:00Z', timeZone: 'Asia/Shanghai' };

  async function storedSeries() {
    const workspace = testWorkspace();
    const stored = storedContent(await workspace.repo.save(series))!;
    return { ...workspace, stored };
  }

  it('replaces a series by the records of its split in one commit', async () => {
    const { repo, driver, stored } = await storedSeries();
    const edited = { ...stored, title: '改', updatedAt: '2026-05-02T00:00:00Z', schedule: fourth, recurrence: null };
    const split = splitSeries(stored, fourth, edited, 'one', countingIds(7));
    const after = await repo.saveSeries(split, stored);
    expect(driver.commits).toHaveLength(2);
    expect(readRecordRows(after).map((row) => [row.content.title, row.content.recurrence?.count ?? null])).toEqual([
      ['改', null],
      ['会议', 6],
      ['会议', 3],
    ]);
    expect(readOutbox(after)).toHaveLength(3);
  });

  it.each<[string, (stored: Record) => unknown[], string]>([
    ['four records', (stored) => [stored, record({ id: OTHER_ID }), record({ id: '00000000-0000-4000-8000-000000000001' }), record({ id: '00000000-0000-4000-8000-000000000002' })], 'series'],
    ['two records of one id', (stored) => [stored, stored], 'series'],
    ['no record of the series id', () => [record({ id: OTHER_ID })], 'series'],
    ['no record at all', () => [], 'series'],
  ])('refuses %s', async (_case, list, field) => {
    const { repo, stored } = await storedSeries();
    expect(await refusal(() => repo.saveSeries(list(stored), stored))).toEqual({ code: 'INVALID_INPUT', field });
  });

  it('answers VERSION_CONFLICT when the series changed or a new record exists', async () => {
    const { repo, stored } = await storedSeries();
    expect(await refusal(repo.saveSeries([stored], { ...stored, title: '旧' }))).toEqual({ code: 'VERSION_CONFLICT', field: 'record' });
    await repo.save(record({ id: OTHER_ID }));
    expect(await refusal(repo.saveSeries([stored, record({ id: OTHER_ID })], stored))).toEqual({ code: 'VERSION_CONFLICT', field: 'record' });
  });
});

describe('importCopies', () => {
  const seriesId = '5a5a5a5a-0000-4000-8000-000000000001';
  const linked = (id: string, target: string) =>
    toRecordV2(record({ id }), {
      reminders: null,
      seriesId,
      planning: null,
      travel: null,
      lunar: null,
      attachments: [],
      related: [{ recordId: target, role: 'related', sourceKey: null, occurrenceKey: `${target}/2026-03-02T01:00:00Z`, seriesId }],
    });

  it('keeps links among the copies under the new ids, drops others, and shares one new series id', async () => {
    const { repo } = testWorkspace();
    const outside = '7b7b7b7b-0000-4000-8000-000000000001';
    const after = await repo.importCopies([linked(RECORD_ID, OTHER_ID), linked(OTHER_ID, outside)]);
    const [a, b] = readRecordRows(after).map((row) => row.content);
    const copies = [a, b].sort((x, y) => (x.id < y.id ? -1 : 1));
    const [first, second] = copies.map((copy) => (copy.schemaVersion === 2 ? copy.experience : null));
    expect(first?.related).toEqual([
      { recordId: copies[1].id, role: 'related', sourceKey: null, occurrenceKey: `${copies[1].id}/2026-03-02T01:00:00Z`, seriesId: first?.seriesId },
    ]);
    expect(second?.related).toEqual([]);
    expect(first?.seriesId).toBe(second?.seriesId);
    expect(first?.seriesId).not.toBe(seriesId);
    expect(readOutbox(after)).toHaveLength(2);
  });

  it.each<[string, unknown[], unknown, object, { code: string; field?: string }]>([
    ['201 records', Array.from({ length: 201 }, () => eventRecord()), undefined, {}, { code: 'INVALID_INPUT', field: 'import.records' }],
    ['a repeated record id', [eventRecord(), eventRecord()], undefined, {}, { code: 'INVALID_INPUT', field: 'import.duplicateId' }],
    ['an unknown namespace', [], undefined, { namespaces: { colours: 1 } }, { code: 'INVALID_INPUT', field: 'settings.namespace' }],
    ['a baseline without its namespace', [], undefined, { namespaces: { drafts: null }, expectedNamespaces: { budgets: null } }, { code: 'INVALID_INPUT', field: 'settings.baseline' }],
    ['a baseline without namespaces', [], undefined, { expectedNamespaces: {} }, { code: 'INVALID_INPUT', field: 'settings.baseline' }],
    ['an unknown relation mode', [], undefined, { unresolvedRelations: 'drop' }, { code: 'INVALID_INPUT', field: 'import.relations' }],
    ['"keep" from another workspace', [], undefined, { unresolvedRelations: 'keep', sourceWorkspaceId: 'guest' }, { code: 'INVALID_INPUT', field: 'import.workspace' }],
    ['settings that are not an object', [], [1], {}, { code: 'INVALID_INPUT', field: 'settings' }],
    ['a baseline that is no longer stored', [], undefined, { namespaces: { preferences: { weekStartsOn: 0 } }, expectedNamespaces: { preferences: { weekStartsOn: 1 } } }, { code: 'VERSION_CONFLICT', field: 'settings.preferences' }],
    ['a kept link to a record that is not there', [linked(RECORD_ID, OTHER_ID)], undefined, { unresolvedRelations: 'keep', sourceWorkspaceId: 'ws' }, { code: 'INVALID_INPUT', field: 'import.relations' }],
    ['settings with a value canonical JSON refuses', [], { n: 1.5 }, {}, { code: 'INVALID_INPUT' }],
  ])('refuses %s', async (_case, records, settings, options, expected) => {
    const { repo, driver } = testWorkspace();
    expect(await refusal(() => repo.importCopies(records, settings, options))).toEqual(expected);
    expect(driver.commits).toHaveLength(0);
  });

  it('commits nothing for no records and no settings; writes settings alone otherwise', async () => {
    const { repo, driver } = testWorkspace();
    expect((await repo.importCopies([])).generation).toBe(0);
    expect(driver.commits).toHaveLength(0);
    expect((await repo.importCopies([], undefined, { namespaces: {} })).settings).toEqual({});
    const after = await repo.importCopies([], { theme: 'x' }, { namespaces: { drafts: { version: 1, items: [] } }, expectedNamespaces: { drafts: null } });
    expect(after.settings).toEqual({ theme: 'x', drafts: { version: 1, items: [] } });
    expect(driver.commits.map(([, , , batch]) => Object.keys(batch))).toEqual([['settings'], ['settings']]);
  });

  it('keeps a key "__proto__" of imported settings as an ordinary member', async () => {
    const { repo } = testWorkspace();
    const after = await repo.importCopies([], JSON.parse('{"__proto__": {"polluted": true}}'));
    expect(Object.keys(after.settings as object)).toEqual(['__proto__']);
    expect(({} as { polluted?: boolean }).polluted).toBeUndefined();
  });
});

describe('settings', () => {
  it('updates one namespace by compare-and-set and keeps the other members', async () => {
    const { repo, driver } = testWorkspace();
    await repo.saveSettings({ weekStartsOn: 0, drafts: { version: 1 } });
    const after = await repo.updateSettingsNamespace('preferences', null, { weekStartsOn: 1 });
    expect(after.settings).toEqual({ weekStartsOn: 0, drafts: { version: 1 }, preferences: { weekStartsOn: 1 } });
    await repo.updateSettingsNamespace('preferences', { weekStartsOn: 1 }, { weekStartsOn: 1 });
    expect(driver.commits).toHaveLength(2);
    expect(await refusal(repo.updateSettingsNamespace('preferences', null, {}))).toEqual({ code: 'VERSION_CONFLICT', field: 'settings.preferences' });
    expect(await refusal(() => repo.updateSettingsNamespace('theme', null, {}))).toEqual({ code: 'INVALID_INPUT', field: 'settings.namespace' });
  });

  it('keeps a stored member "__proto__" an ordinary member when a namespace is replaced', async () => {
    const { repo } = testWorkspace();
    await repo.saveSettings(JSON.parse('{"__proto__": {"polluted": true}}'));
    const after = await repo.updateSettingsNamespace('drafts', null, { version: 1 });
    expect(Object.keys(after.settings as object)).toEqual(['__proto__', 'drafts']);
    expect(Object.getPrototypeOf(after.settings)).toBe(Object.prototype);
  });

  it('refuses to update a namespace of settings stored as a list', async () => {
    const { repo } = testWorkspace();
    await repo.saveSettings([1]);
    expect(await refusal(repo.updateSettingsNamespace('drafts', null, {}))).toEqual({ code: 'INVALID_INPUT', field: 'settings' });
    expect(await refusal(repo.importCopies([], undefined, { namespaces: { drafts: {} } }))).toEqual({ code: 'INVALID_INPUT', field: 'settings' });
  });
});

describe('defaults', () => {
  it('reads the time with milliseconds and makes lower-case version 4 UUIDs', async () => {
    const repo = new WorkspaceRepository(new FaultyDriver(pageDriver('defaults')), { workspaceId: 'ws' });
    expect(repo.now()).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(repo.id()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(steppingClock()()).toBe('2026-05-01T08:00:01.000Z');
  });
});

describe('refused arguments', () => {
  // Every operation that answers a promise reports a refused argument through that promise, so
  // a caller that only attaches a rejection handler still sees it.
  it.each<[string, (repo: WorkspaceRepository) => Promise<unknown>, { code: string; field?: string }]>([
    ['initialize with no UUID', (repo) => repo.initialize('acct'), { code: 'INVALID_UUID', field: 'accountId' }],
    ['save of no record', (repo) => repo.save({}), { code: 'INVALID_INPUT', field: 'schemaVersion' }],
    ['save without expectedContent', (repo) => repo.save(record(), {}), { code: 'INVALID_INPUT', field: 'expectedContent' }],
    ['saveSeries of four records', (repo) => repo.saveSeries([1, 2, 3, 4].map(() => record()), record()), { code: 'INVALID_INPUT', field: 'series' }],
    ['importCopies of 201 records', (repo) => repo.importCopies(Array(201).fill(record())), { code: 'INVALID_INPUT', field: 'import.records' }],
    ['remove of no UUID', (repo) => repo.remove('x'), { code: 'INVALID_UUID', field: 'id' }],
    ['restore of no UUID', (repo) => repo.restore('x'), { code: 'INVALID_UUID', field: 'id' }],
    ['updateSettingsNamespace of an unknown namespace', (repo) => repo.updateSettingsNamespace('theme', null, 1), { code: 'INVALID_INPUT', field: 'settings.namespace' }],
    ['saveSettings of a fraction', (repo) => repo.saveSettings(0.5), { code: 'INVALID_INPUT' }],
    ['recordFailure with no error object', (repo) => repo.recordFailure(OTHER_ID, 'NETWORK_ERROR' as never), { code: 'INVALID_INPUT' }],
    ['acknowledge of no envelope', (repo) => repo.acknowledge(OTHER_ID, {}), { code: 'INVALID_INPUT', field: 'version' }],
    ['receive of no envelope', (repo) => repo.receive([]), { code: 'INVALID_INPUT', field: 'recordEnvelope' }],
  ])('%s rejects its promise', async (_case, run, expected) => {
    const { repo, driver } = testWorkspace();
    let operation: Promise<unknown> | undefined;
    expect(() => (operation = run(repo))).not.toThrow();
    expect(await refusal(operation!)).toEqual(expected);
    expect(driver.commits).toHaveLength(0);
  });
});
