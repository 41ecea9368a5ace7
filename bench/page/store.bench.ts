// The page's workspace store: canonical JSON and its digest of a 1 MB snapshot (in Node), and
// one committed record in a 10,000-record workspace through the caching driver over IndexedDB
// in Chromium, beside a bare IndexedDB put of the same snapshot; their ratio is the cost of the
// store's checks and receipts.
import { afterAll, bench, describe } from 'vitest';
import { canonicalJson, canonicalSha256, emptySnapshot, type WorkspaceSnapshot } from '../../web/src/store';
import type * as StoreModule from '../../web/src/store';
import { openModuleHarnessPage } from '../../web/e2e/moduleHarness';

function recordValue(index: number) {
  return {
    id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`,
    schemaVersion: 1,
    kind: 'event',
    title: `会议 ${index}：季度复盘与计划`,
    body: '讨论本季度目标完成情况，整理下一步行动项。'.repeat(2),
    schedule: { kind: 'timed', start: '2026-05-06T02:00:00Z', end: '2026-05-06T03:00:00Z', timeZone: 'Asia/Shanghai' },
    tags: ['工作', 'team'],
    createdAt: '2026-05-01T08:00:00.000Z',
    updatedAt: '2026-05-01T08:00:00.000Z',
  };
}

function snapshotOf(records: number): WorkspaceSnapshot {
  const snapshot = emptySnapshot('guest');
  snapshot.generation = 1;
  snapshot.records = Array.from({ length: records }, (_, i) => ({ id: recordValue(i).id, value: recordValue(i) }));
  return snapshot;
}

// About 1 MB of canonical text: as the page builds it (members in any order) and as every
// stored or received snapshot holds it (members already in canonical order).
const builtSnapshot = snapshotOf(2300);
const storedSnapshot = JSON.parse(canonicalJson(builtSnapshot)) as WorkspaceSnapshot;

describe(`canonical JSON of a ${(canonicalJson(builtSnapshot).length / 1e6).toFixed(2)} MB snapshot`, () => {
  for (const [form, snapshot] of [['as built', builtSnapshot], ['as stored', storedSnapshot]] as const) {
    bench(`canonicalJson, ${form}`, () => {
      canonicalJson(snapshot);
    });
    bench(`canonicalJson + canonicalSha256, ${form}`, async () => {
      await canonicalSha256(snapshot);
    });
  }
});

const workspaceRecords = 10_000;
const { page, close } = await openModuleHarnessPage({ store: 'src/store/index.ts' });

interface BenchWindow {
  harness: { store: typeof StoreModule };
  bench: { caching: StoreModule.CachingWorkspaceDriver; generation: number; bare: IDBDatabase; snapshot: unknown };
}

await page.evaluate(
  async ({ records, sample }) => {
    const w = window as unknown as BenchWindow;
    const { store } = w.harness;
    const driver = new store.IndexedDbWorkspaceDriver({ databaseName: 'bench-store' });
    let generation = 0;
    for (let start = 0; start < records; start += 2000) {
      const upsert = Array.from({ length: Math.min(2000, records - start) }, (_, i) => {
        const id = `00000000-0000-4000-8000-${String(start + i).padStart(12, '0')}`;
        return { id, value: { ...sample, id } };
      });
      ({ generation } = await driver.commit('guest', generation, `fill-${start}`, { records: { upsert, remove: [] } }));
    }
    const caching = new store.CachingWorkspaceDriver(driver);
    const snapshot = await caching.load('guest');
    const bare = await new Promise<IDBDatabase>((resolve, reject) => {
      const request = indexedDB.open('bench-bare', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('workspaces', { keyPath: 'workspaceId' });
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    w.bench = { caching, generation, bare, snapshot: structuredClone(snapshot) };
  },
  { records: workspaceRecords, sample: recordValue(0) },
);

afterAll(async () => {
  await close();
});

describe(`one record into a ${workspaceRecords}-record workspace in Chromium`, () => {
  bench('commit through the caching driver over IndexedDB', async () => {
    await page.evaluate(async () => {
      const state = (window as unknown as BenchWindow).bench;
      const id = `10000000-0000-4000-8000-${String(state.generation).padStart(12, '0')}`;
      const result = await state.caching.commit('guest', state.generation, `bench-${state.generation}`, {
        records: { upsert: [{ id, value: { id, title: 'new' } }], remove: [] },
      });
      state.generation = result.generation;
    });
  });

  bench('bare IndexedDB put of the same snapshot', async () => {
    await page.evaluate(async () => {
      const state = (window as unknown as BenchWindow).bench;
      const transaction = state.bare.transaction('workspaces', 'readwrite');
      transaction.objectStore('workspaces').put(state.snapshot);
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      });
    });
  });
});
