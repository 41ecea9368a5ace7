import { describe, expect, it } from 'vitest';
import sharedLimits from '../../../tests/fixtures/shared-limits.json';
import { emptyExperience } from '../record';
import { eventRecord, failure, OTHER_ID, RECORD_ID } from '../record/testRecords';
import { SYNC_REPLY_LIMITS, validatePullReply, validatePushReply, validateSyncCapabilities } from './syncReplies';

const OWNER = '9b2f0a44-5e1c-4c7e-8d2a-3b4c5d6e7f80';
const MUTATION = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';
const uuid = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;

const envelope = (changes: object = {}) => ({ ownerId: OWNER, version: 1, content: eventRecord(), ...changes });
const v2Envelope = () => envelope({ content: eventRecord({ schemaVersion: 2, experience: emptyExperience() }) });

describe('validateSyncCapabilities', () => {
  const capabilities = { protocolVersions: [1, 2], recordSchemaVersions: [1, 2], requiredRecordSchema: 1 };

  it.each([1, 2])('accepts required schema %s', (requiredRecordSchema) => {
    expect(validateSyncCapabilities({ ...capabilities, requiredRecordSchema })).toEqual({ ...capabilities, requiredRecordSchema });
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['an unknown member', { ...capabilities, google: 1 }, { code: 'INVALID_INPUT', field: 'capabilities' }],
    ['nothing', undefined, { code: 'INVALID_INPUT', field: 'capabilities' }],
    ['protocols [2,1]', { ...capabilities, protocolVersions: [2, 1] }, { code: 'SCHEMA_UNSUPPORTED' }],
    ['protocols [1,2,3]', { ...capabilities, protocolVersions: [1, 2, 3] }, { code: 'SCHEMA_UNSUPPORTED' }],
    ['protocols [1]', { ...capabilities, protocolVersions: [1] }, { code: 'SCHEMA_UNSUPPORTED' }],
    ['schemas ["1","2"]', { ...capabilities, recordSchemaVersions: ['1', '2'] }, { code: 'SCHEMA_UNSUPPORTED' }],
    ['a missing schema list', { protocolVersions: [1, 2], requiredRecordSchema: 1 }, { code: 'SCHEMA_UNSUPPORTED' }],
    ['required schema 3', { ...capabilities, requiredRecordSchema: 3 }, { code: 'SCHEMA_UNSUPPORTED' }],
  ])('refuses %s', (_name, value, expected) => {
    expect(failure(() => validateSyncCapabilities(value))).toEqual(expected);
  });
});

describe('validatePushReply', () => {
  const applied = (changes: object = {}) => ({ mutationId: MUTATION, status: 'applied', record: envelope(), ...changes });
  const rejected = { mutationId: uuid(2), status: 'rejected', error: { code: 'VERSION_CONFLICT' } };

  it('answers each kind of result checked, ids lower-cased', () => {
    const reply = validatePushReply(
      {
        results: [
          applied({ mutationId: MUTATION.toUpperCase() }),
          { mutationId: uuid(1), status: 'duplicate', record: envelope({ version: 4 }) },
          { mutationId: uuid(3), status: 'conflict', record: envelope({ version: 9 }) },
          { mutationId: uuid(4), status: 'conflict', record: envelope(), error: { code: 'VERSION_CONFLICT', field: 'baseVersion' } },
          rejected,
        ],
      },
      2,
    );
    expect(reply.results.map((result) => [result.mutationId, result.status])).toEqual([
      [MUTATION, 'applied'],
      [uuid(1), 'duplicate'],
      [uuid(3), 'conflict'],
      [uuid(4), 'conflict'],
      [uuid(2), 'rejected'],
    ]);
    expect(reply.results[3]).toMatchObject({ error: { code: 'VERSION_CONFLICT', field: 'baseVersion' } });
    expect(reply.results[4]).toEqual(rejected);
  });

  it('accepts 100 results and an empty list', () => {
    expect(validatePushReply({ results: Array.from({ length: 100 }, (_, i) => applied({ mutationId: uuid(i) })) }, 1).results).toHaveLength(100);
    expect(validatePushReply({ results: [] }, 1).results).toEqual([]);
  });

  it('passes a version 2 record under protocol 2 only', () => {
    const reply = { results: [applied({ record: v2Envelope() })] };
    expect(validatePushReply(reply, 2).results).toHaveLength(1);
    expect(failure(() => validatePushReply(reply, 1))).toEqual({ code: 'SCHEMA_UNSUPPORTED' });
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['an unknown member', { results: [], more: true }, { code: 'INVALID_INPUT', field: 'pushReply' }],
    ['results that are no list', { results: {} }, { code: 'INVALID_INPUT', field: 'results' }],
    ['101 results', { results: Array.from({ length: 101 }, (_, i) => applied({ mutationId: uuid(i) })) }, { code: 'INVALID_INPUT', field: 'results' }],
    ['a result with an unknown member', { results: [applied({ at: 1 })] }, { code: 'INVALID_INPUT', field: 'result' }],
    ['a mutation id that is no UUID', { results: [applied({ mutationId: 'm' })] }, { code: 'INVALID_UUID', field: 'mutationId' }],
    ['"applied" with an error', { results: [applied({ error: { code: 'INVALID_INPUT' } })] }, { code: 'INVALID_INPUT', field: 'error' }],
    ['"duplicate" without record', { results: [{ mutationId: MUTATION, status: 'duplicate' }] }, { code: 'INVALID_INPUT', field: 'recordEnvelope' }],
    ['"conflict" with an invalid error', { results: [{ mutationId: MUTATION, status: 'conflict', record: envelope(), error: { code: 'NOPE' } }] }, { code: 'INVALID_INPUT', field: 'error' }],
    ['"rejected" with a record', { results: [{ ...rejected, record: envelope() }] }, { code: 'INVALID_INPUT', field: 'record' }],
    ['"rejected" without error', { results: [{ mutationId: MUTATION, status: 'rejected' }] }, { code: 'INVALID_INPUT', field: 'error' }],
    ['another status', { results: [applied({ status: 'queued' })] }, { code: 'INVALID_INPUT', field: 'status' }],
    ['a record of version 0', { results: [applied({ record: envelope({ version: 0 }) })] }, { code: 'INVALID_INPUT', field: 'version' }],
    ['a record of a foreign owner that is no UUID', { results: [applied({ record: envelope({ ownerId: 'x' }) })] }, { code: 'INVALID_UUID', field: 'ownerId' }],
    ['content the record check refuses', { results: [applied({ record: envelope({ content: eventRecord({ title: '' }) }) })] }, { code: 'INVALID_INPUT', field: 'title' }],
    ['the same mutation id twice', { results: [applied(), applied({ mutationId: MUTATION.toUpperCase(), status: 'duplicate' })] }, { code: 'INVALID_INPUT', field: 'results' }],
  ])('refuses %s', (_name, value, expected) => {
    expect(failure(() => validatePushReply(value, 2))).toEqual(expected);
  });
});

describe('validatePullReply', () => {
  const page = (changes: object = {}) => ({ records: [envelope()], nextCursor: '7', hasMore: false, ...changes });

  it('reads pages of as many records as the service sends at most', () => {
    expect(SYNC_REPLY_LIMITS.pullRecords).toBe(sharedLimits.pullPageRecords);
  });

  it('answers the checked page', () => {
    const reply = validatePullReply(page({ records: [envelope({ ownerId: OWNER.toUpperCase(), content: eventRecord({ id: OTHER_ID }) })] }), 1);
    expect(reply).toMatchObject({ nextCursor: '7', hasMore: false, records: [{ ownerId: OWNER, version: 1, content: { id: OTHER_ID } }] });
  });

  it('accepts 200 records and the largest cursor', () => {
    const records = Array.from({ length: 200 }, () => envelope());
    expect(validatePullReply(page({ records, nextCursor: '9223372036854775807', hasMore: true }), 2).records).toHaveLength(200);
  });

  it('refuses a version 2 record under protocol 1 and passes it under protocol 2', () => {
    const reply = page({ records: [envelope(), v2Envelope()] });
    expect(failure(() => validatePullReply(reply, 1))).toEqual({ code: 'SCHEMA_UNSUPPORTED' });
    expect(validatePullReply(reply, 2).records[1].content.schemaVersion).toBe(2);
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['an unknown member', page({ cursor: '1' }), { code: 'INVALID_INPUT', field: 'pullReply' }],
    ['records that are no list', page({ records: null }), { code: 'INVALID_INPUT', field: 'pullReply' }],
    ['201 records', page({ records: Array.from({ length: 201 }, () => envelope()) }), { code: 'INVALID_INPUT', field: 'pullReply' }],
    ['"hasMore" as text', page({ hasMore: 'false' }), { code: 'INVALID_INPUT', field: 'pullReply' }],
    ['a missing "hasMore"', { records: [], nextCursor: '0' }, { code: 'INVALID_INPUT', field: 'pullReply' }],
    ['an envelope with an unknown member', page({ records: [envelope({ deleted: false })] }), { code: 'INVALID_INPUT', field: 'recordEnvelope' }],
    ['a record whose id is no UUID', page({ records: [envelope({ content: eventRecord({ id: 'r' }) })] }), { code: 'INVALID_UUID', field: 'id' }],
    ['cursor 9223372036854775808', page({ nextCursor: '9223372036854775808' }), { code: 'INVALID_INPUT', field: 'cursor' }],
    ['cursor "01"', page({ nextCursor: '01' }), { code: 'INVALID_INPUT', field: 'cursor' }],
    ['cursor "-1"', page({ nextCursor: '-1' }), { code: 'INVALID_INPUT', field: 'cursor' }],
    ['an empty cursor', page({ nextCursor: '' }), { code: 'INVALID_INPUT', field: 'cursor' }],
    ['a cursor that is a number', page({ nextCursor: 7 }), { code: 'INVALID_INPUT', field: 'cursor' }],
  ])('refuses %s', (_name, value, expected) => {
    expect(failure(() => validatePullReply(value, 2))).toEqual(expected);
  });

  it('keeps the record check of the record model', () => {
    expect(validatePullReply(page({ records: [envelope({ content: eventRecord({ id: RECORD_ID.toUpperCase() }) })] }), 1).records[0].content.id).toBe(RECORD_ID);
  });
});
