// The workspace repository and record search. In Node: `searchRecords` over 10,000 records, by
// query alone and with filters. In Chromium: one `save` into a 10,000-record guest workspace
// (every record with its revision and its unsent outbox entry) through the repository and the
// caching driver over IndexedDB, beside the caching driver's bare commit of a batch of the same
// shape; the difference is the repository's own cost (loads, row reading, batch building).
import { afterAll, bench, describe } from 'vitest';
import { searchRecords, validateRecord, type Record } from '../../web/src/record';
import { deepFreeze } from '../../web/src/store';
import type * as StoreModule from '../../web/src/store';
import { openModuleHarnessPage } from '../../web/e2e/moduleHarness';

const workspaceRecords = 10_000;
const kinds = ['event', 'task', 'note', 'milestone'] as const;

function recordId(index: number): string {
  return `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
}

function recordValue(index: number) {
  const kind = kinds[index % kinds.length];
  return {
    schemaVersion: 1,
    id: recordId(index),
    kind,
    title: index % 7 === 0 ? `Café team sync ${index}` : `会议 ${index}：季度复盘与计划`,
    body: '讨论本季度目标完成情况，整理下一步行动项。Notes on the roadmap and résumé review.',
    status: 'active',
    priority: 'normal',
    tags: index % 3 === 0 ? ['工作', 'team'] : ['个人'],
    links: [],
    schedule:
      kind === 'note'
        ? { kind: 'date', date: '2026-05-06' }
        : kind === 'task'
          ? { kind: 'none' }
          : { kind: 'timed', start: '2026-05-06T02:00:00Z', end: '2026-05-06T03:00:00Z', timeZone: 'Asia/Shanghai' },
    recurrence: null,
    location: index % 5 === 0 ? 'Zürich' : '',
    google: { enabled: false, includeBody: false, includeLocation: false },
    reminderMinutes: null,
    reminderChannel: 'local',
    deletedAt: index % 50 === 0 ? '2026-05-02T00:00:00Z' : null,
    createdAt: '2026-05-01T08:00:00.000Z',
    updatedAt: `2026-05-01T08:${String(Math.floor(index / 60) % 60).padStart(2, '0')}:${String(index % 60).padStart(2, '0')}.${index % 10}Z`,
  };
}

const records: Record[] = Array.from({ length: workspaceRecords }, (_, i) => validateRecord(recordValue(i)));
// As the repository reads stored rows: frozen, so their folded text is remembered.
const frozenRecords = records.map((record) => deepFreeze(structuredClone(record)));
searchRecords(frozenRecords, { query: 'x' });

describe(`searchRecords over ${workspaceRecords} records as read from the store (frozen)`, () => {
  bench('query "cafe team"', () => {
    searchRecords(frozenRecords, { query: 'cafe team' });
  });
  bench('query "季度 复盘" with kinds, statuses and a tag', () => {
    searchRecords(frozenRecords, { query: '季度 复盘', kinds: ['event', 'milestone'], statuses: ['active'], tags: ['工作'] });
  });
  bench('no query, no filter: every record ordered', () => {
    searchRecords(frozenRecords, { deleted: 'all' });
  });
});

describe(`searchRecords over ${workspaceRecords} records never seen before (not frozen)`, () => {
  bench('query "cafe team"', () => {
    searchRecords(records, { query: 'cafe team' });
  });
  bench('query "季度 复盘" with kinds, statuses and a tag', () => {
    searchRecords(records, { query: '季度 复盘', kinds: ['event', 'milestone'], statuses: ['active'], tags: ['工作'] });
  });
  bench('no query: trash only, ordered', () => {
    searchRecords(records, { deleted: 'only' });
  });
  bench('no query, no filter: every record ordered', () => {
    searchRecords(records, { deleted: 'all' });
  });
});

const { page, close } = await openModuleHarnessPage({ store: 'src/store/index.ts' });

interface BenchWindow {
  harness: { store: typeof StoreModule };
  bench: {
    repo: StoreModule.WorkspaceRepository;
    caching: StoreModule.CachingWorkspaceDriver;
    next: number;
    makeRecord: (index: number) => unknown;
    snapshot: StoreModule.WorkspaceSnapshot;
  };
}

await page.evaluate(
  async ({ total, source }) => {
    const w = window as unknown as BenchWindow;
    const { store } = w.harness;
    const makeRecord = new Function('index', `${source}; return recordValue(index);`) as (index: number) => unknown;
    const driver = new store.IndexedDbWorkspaceDriver({ databaseName: 'bench-repository' });
    let generation = 0;
    const perCommit = 600;
    for (let start = 0; start < total; start += perCommit) {
      const records = [];
      const revisions = [];
      const outbox = [];
      for (let index = start; index < Math.min(start + perCommit, total); index += 1) {
        const content = makeRecord(index) as { id: string };
        const sequence = generation + 1;
        const suffix = String(index).padStart(12, '0');
        records.push({ id: content.id, value: { content, serverVersion: 0 } });
        revisions.push({ id: `20000000-0000-4000-8000-${suffix}`, value: { recordId: content.id, content, serverVersion: 0, savedAt: '2026-05-01T08:00:00.000Z', sequence } });
        const mutationId = `30000000-0000-4000-8000-${suffix}`;
        outbox.push({
          id: mutationId,
          value: { mutationId, recordId: content.id, baseVersion: 0, operation: 'upsert', content, state: 'queued', attempts: 0, sent: false, sequence, nextAttemptAt: null, lastError: null },
        });
      }
      ({ generation } = await driver.commit('guest', generation, `fill-${start}`, {
        records: { upsert: records, remove: [] },
        revisions: { append: revisions, remove: [] },
        outbox: { upsert: outbox, remove: [] },
      }));
    }
    const caching = new store.CachingWorkspaceDriver(driver);
    const repo = new store.WorkspaceRepository(caching, { workspaceId: 'guest' });
    await repo.load();
    // The first reading of the rows is remembered; every later save reads only what changed.
    await repo.save({ ...(makeRecord(total) as object) });
    w.bench = { repo, caching, next: total + 1, makeRecord, snapshot: await repo.load() };
  },
  { total: workspaceRecords, source: recordValue.toString().replace(/^function recordValue/, 'function recordValue').concat(`\n${recordId.toString()}\nconst kinds = ${JSON.stringify(kinds)};`) },
);

afterAll(async () => {
  await close();
});

describe(`one saved record in a ${workspaceRecords}-record workspace in Chromium`, () => {
  bench('repository.save of a new record (caching driver over IndexedDB)', async () => {
    await page.evaluate(async () => {
      const state = (window as unknown as BenchWindow).bench;
      await state.repo.save(state.makeRecord((state.next += 1)));
    });
  });

  bench('repository.saveBatch alone on the loaded snapshot (no load, no commit)', async () => {
    await page.evaluate(() => {
      const state = (window as unknown as BenchWindow).bench;
      state.repo.saveBatch(state.snapshot, state.makeRecord((state.next += 1)));
    });
  });

  bench('caching driver commit of a batch of the same shape', async () => {
    await page.evaluate(async () => {
      const state = (window as unknown as BenchWindow).bench;
      const content = state.makeRecord((state.next += 1)) as { id: string };
      const snapshot = await state.caching.load('guest');
      const suffix = String(state.next).padStart(12, '0');
      const mutationId = `30000000-0000-4000-8000-${suffix}`;
      const sequence = snapshot.generation + 1;
      await state.caching.commit('guest', snapshot.generation, `bench-${suffix}`, {
        records: { upsert: [{ id: content.id, value: { content, serverVersion: 0 } }], remove: [] },
        revisions: { append: [{ id: `20000000-0000-4000-8000-${suffix}`, value: { recordId: content.id, content, serverVersion: 0, savedAt: '2026-05-01T08:00:00.000Z', sequence } }], remove: [] },
        outbox: {
          upsert: [{ id: mutationId, value: { mutationId, recordId: content.id, baseVersion: 0, operation: 'upsert', content, state: 'queued', attempts: 0, sent: false, sequence, nextAttemptAt: null, lastError: null } }],
          remove: [],
        },
      });
    });
  });
});
