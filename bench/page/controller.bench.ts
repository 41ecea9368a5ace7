// The controller's `refresh` of a 10,000-record workspace, in Node over an in-memory store behind
// the page's caching driver: when the generation did not change (the snapshot, the state and
// every record object are kept), and after one saved record (only that row's content is read),
// beside the same commit without a refresh and a full rebuild that reads every row afresh.
import { bench, describe } from 'vitest';
import { validateRecord } from '../../web/src/record';
import {
  applyBatch,
  CachingWorkspaceDriver,
  emptySnapshot,
  readRecordRow,
  validateCommitRequest,
  type Batch,
  type CommitResult,
  type WorkspaceSnapshot,
  type WorkspaceStoreDriver,
} from '../../web/src/store';
import { AppController } from '../../web/src/app/controller/appController';
import { TestEnvironment, recordingReminders } from '../../web/src/app/controller/testEnvironment';

const workspaceRecords = 10_000;

function recordId(index: number): string {
  return `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
}

function recordValue(index: number, title = `会议 ${index}：季度复盘与计划`) {
  return validateRecord({
    schemaVersion: 1,
    id: recordId(index),
    kind: 'event',
    title,
    body: '讨论本季度目标完成情况，整理下一步行动项。',
    status: 'active',
    priority: 'normal',
    tags: ['工作'],
    links: [],
    schedule: { kind: 'timed', start: '2026-05-06T02:00:00Z', end: '2026-05-06T03:00:00Z', timeZone: 'Asia/Shanghai' },
    recurrence: null,
    location: '',
    google: { enabled: false, includeBody: false, includeLocation: false },
    reminderMinutes: null,
    reminderChannel: 'local',
    deletedAt: null,
    createdAt: '2026-05-01T08:00:00.000Z',
    updatedAt: '2026-05-01T08:00:00.000Z',
  });
}

/** A store in memory that answers the generation question, as both real stores do. */
class MemoryStore implements WorkspaceStoreDriver {
  snapshot: WorkspaceSnapshot = emptySnapshot('guest');
  async load(): Promise<WorkspaceSnapshot> {
    return this.snapshot;
  }
  async generation(): Promise<number> {
    return this.snapshot.generation;
  }
  async commit(workspaceId: string, expectedGeneration: number, commitId: string, batch: Batch): Promise<CommitResult> {
    const request = validateCommitRequest({ schemaVersion: 1, workspaceId, expectedGeneration, commitId, batch });
    this.snapshot = applyBatch(this.snapshot, request.batch);
    return { schemaVersion: 1, generation: this.snapshot.generation, replayed: false };
  }
}

const store = new MemoryStore();
// Seeded in one step, beyond the size of one commit request.
store.snapshot = applyBatch(store.snapshot, {
  accountId: { value: null },
  records: {
    upsert: Array.from({ length: workspaceRecords }, (_, index) => ({ id: recordId(index), value: { content: recordValue(index), serverVersion: 0 } as never })),
    remove: [],
  },
});
const driver = new CachingWorkspaceDriver(store);
const app = new AppController({ driver, environment: new TestEnvironment(null), inShell: false, reminders: recordingReminders() });
await app.start();
if (app.getSnapshot().records.length !== workspaceRecords) throw new Error('the workspace did not load');

let saves = 0;
async function saveOne(): Promise<void> {
  const generation = (await driver.load('guest')).generation;
  saves += 1;
  const row = { id: recordId(saves % workspaceRecords), value: { content: recordValue(saves % workspaceRecords, `改 ${saves}`), serverVersion: 0 } as never };
  await driver.commit('guest', generation, crypto.randomUUID(), { records: { upsert: [row], remove: [] } });
}

describe(`refresh of a ${workspaceRecords}-record workspace`, () => {
  bench('generation unchanged: the same state, no record read', async () => {
    const before = app.getSnapshot();
    await app.refresh();
    if (app.getSnapshot() !== before) throw new Error('an unchanged refresh replaced the state');
  });

  bench('one saved record, then refresh (only that row is read)', async () => {
    const before = app.getSnapshot().records;
    await saveOne();
    await app.refresh();
    const after = app.getSnapshot().records;
    if (after[(saves + 1) % workspaceRecords] !== before[(saves + 1) % workspaceRecords]) throw new Error('an unchanged record was read again');
  });

  bench('one saved record, no refresh (the commit alone)', async () => {
    await saveOne();
  });

  bench('full rebuild: every row read afresh', () => {
    const snapshot = app.getSnapshot().snapshot as WorkspaceSnapshot;
    snapshot.records.map((row) => readRecordRow({ id: row.id, value: row.value }).content);
  });
});
