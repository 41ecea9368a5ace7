import { describe, expect, it } from 'vitest';
import { toRecordV2, validateRecord, type Record } from '../../record';
import { eventRecord, RECORD_ID } from '../../record/testRecords';
import { makeRow } from './canonicalCopy';
import { readConflicts } from './conflictRows';
import { readOutbox } from './outboxRows';
import { readRecordRows } from './recordRows';
import { ACCOUNT_ID, OTHER_ACCOUNT_ID, refusal, testWorkspace } from './testRepository';
import type { WorkspaceSnapshot } from '../contract/types';
import type { WorkspaceRepository } from './workspaceRepository';

const OTHER_ID = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
const PAST = '2026-01-01T00:00:00Z';

function record(changes: { [member: string]: unknown } = {}): Record {
  return validateRecord(eventRecord(changes));
}

function envelope(version: number, content: object = eventRecord(), ownerId = ACCOUNT_ID) {
  return { ownerId, version, content };
}

function stored(snapshot: WorkspaceSnapshot, id = RECORD_ID) {
  return readRecordRows(snapshot).find((row) => row.content.id === id);
}

/** Each entry as [record title, state, attempts, sent, base version]. */
function outbox(snapshot: WorkspaceSnapshot) {
  return readOutbox(snapshot).map((entry) => [entry.content.title, entry.state, entry.attempts, entry.sent, entry.baseVersion]);
}

async function accountWorkspace() {
  const workspace = testWorkspace();
  await workspace.repo.initialize(ACCOUNT_ID);
  const snapshot = await workspace.repo.save(record());
  return { ...workspace, snapshot, entryId: readOutbox(snapshot)[0].mutationId };
}

/** Saves the record again with the given title, over what is stored. */
async function edit(repo: WorkspaceRepository, title: string) {
  const current = stored(await repo.load())?.content ?? null;
  return repo.save({ ...(current ?? record()), title }, { expectedContent: current });
}

async function generation(repo: WorkspaceRepository) {
  return (await repo.load()).generation;
}

describe('due entries and sending', () => {
  it('makes only the head entry of a record due, and refuses to send another', async () => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    let snapshot = await edit(repo, '再改');
    const second = readOutbox(snapshot)[1].mutationId;
    expect(repo.nextPending(snapshot)).toEqual([]);
    expect(await refusal(repo.markSending(second))).toEqual({ code: 'INVALID_INPUT', field: 'mutationId' });
    expect(await refusal(repo.markSending(OTHER_ID))).toEqual({ code: 'INVALID_INPUT', field: 'mutationId' });
    snapshot = await repo.save(record({ id: OTHER_ID, title: '另一条' }));
    expect(repo.nextPending(snapshot).map((entry) => entry.content.title)).toEqual(['另一条']);
  });

  it('marks sending: sent, one more attempt, no retry instant', async () => {
    const { repo, entryId } = await accountWorkspace();
    expect(outbox(await repo.markSending(entryId))).toEqual([['会议', 'sending', 1, true, 0]]);
  });

  it.each<[string, string, boolean]>([
    ['one second before the retry instant', '2026-06-01T11:59:59Z', false],
    ['at the retry instant', '2026-06-01T12:00:00Z', true],
    ['at the same instant written with an offset', '2026-06-01T20:00:00+08:00', true],
    ['half a second before, though its text sorts after', '2026-06-01T11:59:59.5Z', false],
  ])('an entry retried at noon is %s: due %s', async (_case, now, due) => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    const snapshot = await repo.recordFailure(entryId, { code: 'NETWORK_ERROR' }, '2026-06-01T12:00:00Z');
    expect(repo.nextPending(snapshot, now)).toHaveLength(due ? 1 : 0);
  });

  it('compares fractions of a second as instants', async () => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    const snapshot = await repo.recordFailure(entryId, { code: 'RATE_LIMITED' }, '2026-06-01T12:00:00.5Z');
    expect(repo.nextPending(snapshot, '2026-06-01T12:00:00Z')).toHaveLength(0);
    expect(repo.nextPending(snapshot, '2026-06-01T12:00:00.500Z')).toHaveLength(1);
  });

  it('queues a retryable failure seven times, fails it after the eighth send, and retries it by hand', async () => {
    const { repo, entryId } = await accountWorkspace();
    for (let send = 1; send <= 7; send += 1) {
      await repo.markSending(entryId);
      const snapshot = await repo.recordFailure(entryId, { code: 'NETWORK_ERROR' }, PAST);
      expect(outbox(snapshot)).toEqual([['会议', 'queued', send, true, 0]]);
    }
    await repo.markSending(entryId);
    expect(outbox(await repo.recordFailure(entryId, { code: 'NETWORK_ERROR' }, PAST))).toEqual([['会议', 'failed', 8, true, 0]]);
    const retried = await repo.retry(entryId);
    expect(readOutbox(retried)).toMatchObject([{ state: 'queued', attempts: 0, nextAttemptAt: null, lastError: null, sent: true }]);
    expect(repo.nextPending(retried)).toHaveLength(1);
  });

  it('recovers entries left sending: queued, or failed after eight sends', async () => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    expect(outbox(await repo.recoverSending())).toEqual([['会议', 'queued', 1, true, 0]]);
    const before = await generation(repo);
    await repo.recoverSending();
    expect(await generation(repo)).toBe(before);
    for (let send = 2; send <= 7; send += 1) {
      await repo.markSending(entryId);
      await repo.recordFailure(entryId, { code: 'NETWORK_ERROR' }, PAST);
    }
    await repo.markSending(entryId);
    expect(outbox(await repo.recoverSending())).toEqual([['会议', 'failed', 8, true, 0]]);
  });
});

describe('stored outbox data', () => {
  it('answers "STORAGE_IO" for a stored retry instant that is no instant', async () => {
    const { repo, entryId } = await accountWorkspace();
    const [entry] = readOutbox(await repo.load());
    const damaged = await repo.change(() => ({ outbox: { upsert: [makeRow(entryId, { ...entry, nextAttemptAt: 'soon' })], remove: [] } }));
    expect(await refusal(() => repo.nextPending(damaged))).toEqual({ code: 'STORAGE_IO' });
    expect(await refusal(repo.markSending(entryId))).toEqual({ code: 'STORAGE_IO' });
  });
});

describe('recordFailure and retry', () => {
  it.each<[string, string, string | null, string, string | null]>([
    ['a network error with a retry instant', 'NETWORK_ERROR', '2026-06-01T20:00:00+08:00', 'queued', '2026-06-01T12:00:00Z'],
    ['a rate limit with a retry instant', 'RATE_LIMITED', PAST, 'queued', PAST],
    ['a network error without a retry instant', 'NETWORK_ERROR', null, 'failed', null],
    ['an unsupported schema', 'SCHEMA_UNSUPPORTED', PAST, 'failed', null],
    ['a rejection', 'VERSION_CONFLICT', PAST, 'failed', null],
  ])('records %s', async (_case, code, retryAt, state, nextAttemptAt) => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    const error = { code, field: 'title', params: { max: 200 } };
    const [entry] = readOutbox(await repo.recordFailure(entryId, error, retryAt));
    expect(entry).toMatchObject({ state, nextAttemptAt, lastError: error, attempts: 1, sent: true });
  });

  it('commits nothing for an unknown mutation id and refuses a malformed retry instant', async () => {
    const { repo, entryId } = await accountWorkspace();
    const before = await generation(repo);
    await repo.recordFailure(OTHER_ID, { code: 'NETWORK_ERROR' }, 'soon');
    expect(await generation(repo)).toBe(before);
    expect(await refusal(repo.recordFailure(entryId, { code: 'NETWORK_ERROR' }, 'soon'))).toEqual({ code: 'INVALID_INSTANT', field: 'nextAttemptAt' });
    expect(await refusal(() => repo.recordFailure(entryId, new Error('x') as never))).toEqual({ code: 'INVALID_INPUT' });
  });

  it('retries only a failed entry', async () => {
    const { repo, entryId } = await accountWorkspace();
    expect(await refusal(repo.retry(entryId))).toEqual({ code: 'INVALID_INPUT', field: 'mutationId' });
    expect(await refusal(repo.retry(OTHER_ID))).toEqual({ code: 'INVALID_INPUT', field: 'mutationId' });
  });
});

describe('acknowledge', () => {
  it('takes the service content and version and removes the entry, without a revision', async () => {
    const { repo, entryId } = await accountWorkspace();
    const before = await repo.markSending(entryId);
    const confirmed = { ...stored(before)!.content, title: '服务端' };
    const after = await repo.acknowledge(entryId, envelope(1, confirmed));
    expect(stored(after)).toEqual({ content: confirmed, serverVersion: 1 });
    expect(readOutbox(after)).toEqual([]);
    expect(after.revisions).toHaveLength(before.revisions.length);
    const unchanged = await generation(repo);
    await repo.acknowledge(entryId, envelope(1, confirmed));
    expect(await generation(repo)).toBe(unchanged);
  });

  it('keeps a newer local edit and rebases the next entry on the acknowledged version', async () => {
    const { repo, entryId } = await accountWorkspace();
    const sent = stored(await repo.markSending(entryId))!.content;
    await edit(repo, '本地新改');
    const after = await repo.acknowledge(entryId, envelope(1, sent));
    expect(stored(after)).toMatchObject({ content: { title: '本地新改' }, serverVersion: 1 });
    expect(outbox(after)).toEqual([['本地新改', 'queued', 0, false, 1]]);
  });

  it.each<[string, (sent: Record) => object, (repo: WorkspaceRepository, id: string) => Promise<unknown>, { code: string; field?: string }]>([
    ['a version other than base + 1', (sent) => envelope(2, sent), async () => undefined, { code: 'INVALID_INPUT', field: 'acknowledgement' }],
    ['another record', () => envelope(1, eventRecord({ id: OTHER_ID })), async () => undefined, { code: 'INVALID_INPUT', field: 'acknowledgement' }],
    ['another owner', (sent) => envelope(1, sent, OTHER_ACCOUNT_ID), async () => undefined, { code: 'INVALID_INPUT', field: 'ownerId' }],
    ['a stored server version above it', (sent) => envelope(1, sent), async (repo) => {
      const current = stored(await repo.load())!.content;
      await repo.change(() => ({ records: { upsert: [makeRow(RECORD_ID, { content: current, serverVersion: 5 })], remove: [] } }));
    }, { code: 'INVALID_INPUT', field: 'version' }],
    ['a next entry that was sent', (sent) => envelope(1, sent), async (repo) => {
      await edit(repo, '二');
      const next = readOutbox(await repo.load())[1];
      await repo.change(() => ({ outbox: { upsert: [makeRow(next.mutationId, { ...next, sent: true })], remove: [] } }));
    }, { code: 'INVALID_INPUT', field: 'outbox' }],
    ['an entry without its record row', (sent) => envelope(1, sent), async (repo) => {
      await repo.change(() => ({ records: { upsert: [], remove: [RECORD_ID] } }));
    }, { code: 'STORAGE_IO' }],
  ])('refuses %s', async (_case, remote, prepare, expected) => {
    const { repo, entryId } = await accountWorkspace();
    const sent = stored(await repo.markSending(entryId))!.content;
    await prepare(repo, entryId);
    const entry = readOutbox(await repo.load())[0];
    expect(await refusal(repo.acknowledge(entry.mutationId, remote(entry.content ?? sent)))).toEqual(expected);
  });

  it('refuses a version 1 acknowledgement of a version 2 change', async () => {
    const { repo } = testWorkspace();
    await repo.initialize(ACCOUNT_ID);
    const [entry] = readOutbox(await repo.save(toRecordV2(record())));
    await repo.markSending(entry.mutationId);
    expect(await refusal(repo.acknowledge(entry.mutationId, envelope(1)))).toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'schemaVersion' });
  });

  it('refuses to acknowledge an entry that is not its record head', async () => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    const second = readOutbox(await edit(repo, '二'))[1];
    expect(await refusal(repo.acknowledge(second.mutationId, envelope(1, second.content)))).toEqual({ code: 'INVALID_INPUT', field: 'acknowledgement' });
  });
});

describe('receive', () => {
  it('takes a pulled echo of the sent change as its acknowledgement', async () => {
    const { repo, entryId } = await accountWorkspace();
    const sent = stored(await repo.markSending(entryId))!.content;
    await repo.recoverSending();
    const after = await repo.receive(envelope(1, sent), '7');
    expect(stored(after)?.serverVersion).toBe(1);
    expect(readOutbox(after)).toEqual([]);
    expect(after.cursor).toBe('7');
  });

  it('leaves a record alone for a version not above the stored one, moving only the cursor', async () => {
    const { repo, entryId } = await accountWorkspace();
    const sent = stored(await repo.markSending(entryId))!.content;
    await repo.acknowledge(entryId, envelope(1, sent));
    const before = await generation(repo);
    await repo.receive(envelope(1, eventRecord({ title: '旧消息' })));
    expect(await generation(repo)).toBe(before);
    const after = await repo.receive(envelope(1, eventRecord({ title: '旧消息' })), '3');
    expect(after).toMatchObject({ generation: before + 1, cursor: '3' });
    expect(stored(after)?.content.title).toBe('会议');
  });

  it('opens a conflict for a newer version of a record with local changes, which holds them back', async () => {
    const { repo } = await accountWorkspace();
    const before = await repo.load();
    const after = await repo.receive(envelope(2, eventRecord({ title: '远端' })));
    expect(outbox(after)).toEqual([['会议', 'conflict', 0, false, 0]]);
    expect(repo.nextPending(after)).toEqual([]);
    expect(stored(after)).toEqual(stored(before));
    expect(readConflicts(after)).toMatchObject([{ recordId: RECORD_ID, local: { title: '会议' }, remote: { version: 2, content: { title: '远端' } }, detectedAt: '2026-05-01T08:00:02.000Z' }]);
    const unchanged = after.generation;
    await repo.receive(envelope(2, eventRecord({ title: '同版本' })));
    expect(await generation(repo)).toBe(unchanged);
  });

  it('replaces a record without local changes and inserts an unknown one, each with a revision', async () => {
    const { repo, entryId } = await accountWorkspace();
    const sent = stored(await repo.markSending(entryId))!.content;
    const acknowledged = await repo.acknowledge(entryId, envelope(1, sent));
    const replaced = await repo.receive(envelope(4, eventRecord({ title: '远端' })));
    expect(stored(replaced)).toMatchObject({ content: { title: '远端' }, serverVersion: 4 });
    expect(replaced.revisions).toHaveLength(acknowledged.revisions.length + 1);
    const inserted = await repo.receive(envelope(9, eventRecord({ id: OTHER_ID })));
    expect(stored(inserted, OTHER_ID)?.serverVersion).toBe(9);
  });

  it.each<[string, (repo: WorkspaceRepository) => Promise<unknown>, { code: string; field?: string }]>([
    ['a record of another account', (repo) => repo.receive(envelope(1, eventRecord({ id: OTHER_ID }), OTHER_ACCOUNT_ID)), { code: 'INVALID_INPUT', field: 'ownerId' }],
    ['a malformed envelope', (repo) => repo.receive({ ownerId: ACCOUNT_ID, version: 1 }), { code: 'INVALID_INPUT', field: 'record' }],
    ['a cursor with a leading zero', (repo) => repo.receive(envelope(1, eventRecord({ id: OTHER_ID })), '010'), { code: 'INVALID_INPUT', field: 'cursor' }],
  ])('refuses %s', async (_case, run, expected) => {
    const { repo } = await accountWorkspace();
    expect(await refusal(() => run(repo))).toEqual(expected);
  });

  it('refuses any remote record in a guest workspace', async () => {
    const { repo } = testWorkspace();
    await repo.initialize();
    expect(await refusal(repo.receive(envelope(1)))).toEqual({ code: 'INVALID_INPUT', field: 'ownerId' });
  });

  it('never replaces a stored version 2 record by version 1', async () => {
    const { repo } = testWorkspace();
    await repo.initialize(ACCOUNT_ID);
    await repo.receive(envelope(1, toRecordV2(record())));
    expect(await refusal(repo.receive(envelope(2, eventRecord())))).toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'schemaVersion' });
  });
});

describe('conflicts', () => {
  async function conflicted(local: (content: Record) => Record = (content) => content, remote: object = eventRecord({ title: '远端' })) {
    const workspace = await accountWorkspace();
    const current = stored(workspace.snapshot)!.content;
    if (local(current) !== current) await workspace.repo.save(local(current), { expectedContent: current });
    await workspace.repo.receive(envelope(3, remote));
    return workspace;
  }

  it('puts a save during a conflict behind it and replaces only its local content', async () => {
    const { repo } = await conflicted();
    const [before] = readConflicts(await repo.load());
    const after = await edit(repo, '冲突中再改');
    expect(outbox(after)).toEqual([
      ['会议', 'conflict', 0, false, 0],
      ['冲突中再改', 'conflict', 0, false, 0],
    ]);
    expect(readConflicts(after)).toEqual([{ ...before, local: stored(after)!.content }]);
  });

  it('keeps the remote record', async () => {
    const { repo } = await conflicted();
    const before = await repo.load();
    const after = await repo.resolveConflict(RECORD_ID, 'remote');
    expect(stored(after)).toMatchObject({ content: { title: '远端' }, serverVersion: 3 });
    expect(readOutbox(after)).toEqual([]);
    expect(readConflicts(after)).toEqual([]);
    expect(after.revisions).toHaveLength(before.revisions.length + 1);
  });

  it('keeps the local record, queued on the remote version', async () => {
    const { repo } = await conflicted();
    const after = await repo.resolveConflict(RECORD_ID, 'local');
    expect(stored(after)).toMatchObject({ content: { title: '会议', updatedAt: '2026-05-01T08:00:03Z' }, serverVersion: 3 });
    expect(outbox(after)).toEqual([['会议', 'queued', 0, false, 3]]);
    expect(readConflicts(after)).toEqual([]);
  });

  it('keeps both: the remote under the record id, the local as a new record on base 0', async () => {
    const { repo } = await conflicted();
    const after = await repo.resolveConflict(RECORD_ID, 'copy');
    expect(stored(after)).toMatchObject({ content: { title: '远端' }, serverVersion: 3 });
    const [entry] = readOutbox(after);
    expect(entry).toMatchObject({ baseVersion: 0, state: 'queued', content: { title: '会议' } });
    expect(entry.recordId).not.toBe(RECORD_ID);
    expect(stored(after, entry.recordId)).toMatchObject({ serverVersion: 0, content: { createdAt: '2026-05-01T08:00:03Z' } });
  });

  it('keeps the local experience data on a version 1 remote and queues the merge', async () => {
    const { repo } = await conflicted((content) => toRecordV2(content));
    const after = await repo.resolveConflict(RECORD_ID, 'remote');
    expect(stored(after)).toMatchObject({ content: { title: '远端', schemaVersion: 2 }, serverVersion: 3 });
    expect(outbox(after)).toEqual([['远端', 'queued', 0, false, 3]]);
  });

  it.each<[string, string, string, { code: string; field?: string }]>([
    ['an unknown resolution', RECORD_ID, 'merge', { code: 'INVALID_INPUT', field: 'resolution' }],
    ['a record without a conflict', OTHER_ID, 'remote', { code: 'INVALID_INPUT', field: 'recordId' }],
  ])('refuses %s', async (_case, recordId, resolution, expected) => {
    const { repo } = await conflicted();
    expect(await refusal(repo.resolveConflict(recordId, resolution as 'remote'))).toEqual(expected);
  });

  it('refuses to answer a version 2 remote by a version 1 local record', async () => {
    const { repo } = await conflicted(undefined, toRecordV2(record({ title: '远端' })));
    expect(await refusal(repo.resolveConflict(RECORD_ID, 'local'))).toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'schemaVersion' });
  });

  it('settles a conflict when the acknowledgement is exactly its remote, releasing the entries behind it', async () => {
    const { repo, entryId } = await accountWorkspace();
    await repo.markSending(entryId);
    await edit(repo, '二');
    const remote = eventRecord({ title: '服务端改写' });
    await repo.receive(envelope(1, remote));
    await edit(repo, '三');
    expect(outbox(await repo.load()).map(([, state]) => state)).toEqual(['conflict', 'conflict', 'conflict']);
    const after = await repo.acknowledge(entryId, envelope(1, remote));
    expect(readConflicts(after)).toEqual([]);
    expect(outbox(after)).toEqual([
      ['二', 'queued', 0, false, 1],
      ['三', 'queued', 0, false, 0],
    ]);
    expect(stored(after)).toMatchObject({ content: { title: '三' }, serverVersion: 1 });
  });
});

describe('the cursor', () => {
  it.each<[string | null, string, string | null]>([
    [null, '0', null],
    ['9', '10', null],
    ['10', '9', 'cursor'],
    ['9007199254740993', '9007199254740992', 'cursor'],
    ['9007199254740992', '9007199254740993', null],
    ['5', '9223372036854775807', null],
    ['5', '010', 'cursor'],
    ['5', '12345678901234567890', 'cursor'],
    ['5', '9223372036854775808', 'cursor'],
  ])('from %s to %s', async (from, to, refusedField) => {
    const { repo } = testWorkspace();
    await repo.initialize(ACCOUNT_ID);
    if (from !== null) await repo.advanceCursor(from);
    const outcome = await repo.advanceCursor(to).then(
      (snapshot) => snapshot.cursor,
      (error: { field: string }) => error.field,
    );
    expect(outcome).toBe(refusedField ?? to);
  });

  it('commits nothing for the stored cursor, and checks without committing', async () => {
    const { repo } = testWorkspace();
    const snapshot = await repo.advanceCursor('42');
    expect((await repo.advanceCursor('42')).generation).toBe(snapshot.generation);
    expect(() => repo.checkCursor(snapshot, '41')).toThrow('INVALID_INPUT');
    expect(repo.checkCursor(snapshot, '43')).toBeUndefined();
  });
});
