import { describe, expect, it } from 'vitest';
import { eventRecord, RECORD_ID } from '../record/testRecords';
import { validateMutation } from './mutation';
import { validateRecordEnvelope } from './recordEnvelope';
import { compareCursors, validateCursor } from './syncCursor';

const OWNER = '9b2f0a44-5e1c-4c7e-8d2a-3b4c5d6e7f80';
const MUTATION_ID = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';

function failure(run: () => unknown): { code: string; field?: string } {
  try {
    run();
  } catch (error) {
    const { code, field } = error as { code: string; field?: string };
    return field === undefined ? { code } : { code, field };
  }
  throw new Error('expected a refusal');
}

describe('validateRecordEnvelope', () => {
  it('answers the checked form with ids lower-cased', () => {
    const envelope = validateRecordEnvelope({
      ownerId: OWNER.toUpperCase(),
      version: 3,
      content: eventRecord({ id: RECORD_ID.toUpperCase(), title: '  会议 ' }),
    });
    expect(envelope.ownerId).toBe(OWNER);
    expect(envelope.version).toBe(3);
    expect(envelope.content.id).toBe(RECORD_ID);
    expect(envelope.content.title).toBe('会议');
  });

  it('accepts the largest safe version', () => {
    expect(validateRecordEnvelope({ ownerId: OWNER, version: Number.MAX_SAFE_INTEGER, content: eventRecord() }).version).toBe(
      Number.MAX_SAFE_INTEGER,
    );
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['a list', [], { code: 'INVALID_INPUT', field: 'recordEnvelope' }],
    ['an extra member', { ownerId: OWNER, version: 1, content: eventRecord(), extra: 1 }, { code: 'INVALID_INPUT', field: 'recordEnvelope' }],
    ['version 0', { ownerId: OWNER, version: 0, content: eventRecord() }, { code: 'INVALID_INPUT', field: 'version' }],
    ['version 1.5', { ownerId: OWNER, version: 1.5, content: eventRecord() }, { code: 'INVALID_INPUT', field: 'version' }],
    ['version 2^53', { ownerId: OWNER, version: 2 ** 53, content: eventRecord() }, { code: 'INVALID_INPUT', field: 'version' }],
    ['a missing version', { ownerId: OWNER, content: eventRecord() }, { code: 'INVALID_INPUT', field: 'version' }],
    ['an owner that is no UUID', { ownerId: 'me', version: 1, content: eventRecord() }, { code: 'INVALID_UUID', field: 'ownerId' }],
    ['content refused by the record check', { ownerId: OWNER, version: 1, content: eventRecord({ title: '' }) }, { code: 'INVALID_INPUT', field: 'title' }],
  ])('refuses %s', (_case, value, expected) => {
    expect(failure(() => validateRecordEnvelope(value))).toEqual(expected);
  });
});

describe('validateMutation', () => {
  const mutation = (changes: object = {}) => ({
    mutationId: MUTATION_ID,
    recordId: RECORD_ID,
    baseVersion: 0,
    operation: 'upsert',
    content: eventRecord(),
    ...changes,
  });

  it('accepts base versions from 0 to the largest safe integer', () => {
    expect(validateMutation(mutation({ baseVersion: Number.MAX_SAFE_INTEGER })).baseVersion).toBe(Number.MAX_SAFE_INTEGER);
  });

  it('answers the checked form with ids lower-cased', () => {
    const checked = validateMutation(mutation({ mutationId: MUTATION_ID.toUpperCase(), recordId: RECORD_ID.toUpperCase() }));
    expect(checked).toMatchObject({ mutationId: MUTATION_ID, recordId: RECORD_ID, baseVersion: 0, operation: 'upsert' });
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['null', null, { code: 'INVALID_INPUT', field: 'mutation' }],
    ['an extra member', mutation({ state: 'queued' }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['a record id that is no UUID', mutation({ recordId: 'x' }), { code: 'INVALID_UUID', field: 'recordId' }],
    ['operation "delete"', mutation({ operation: 'delete' }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['a negative base version', mutation({ baseVersion: -1 }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['base version 2^53', mutation({ baseVersion: 2 ** 53 }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['base version 1.5', mutation({ baseVersion: 1.5 }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['a record id other than the content id', mutation({ recordId: OWNER }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['a mutation id that is no UUID', mutation({ mutationId: 'm1' }), { code: 'INVALID_UUID', field: 'mutationId' }],
    ['invalid content', mutation({ content: eventRecord({ kind: 'x' }) }), { code: 'INVALID_INPUT', field: 'kind' }],
  ])('refuses %s', (_case, value, expected) => {
    expect(failure(() => validateMutation(value))).toEqual(expected);
  });
});

describe('validateCursor', () => {
  it.each(['0', '9', '10', '9223372036854775807', '1234567890123456789'])('accepts %s', (cursor) => {
    expect(validateCursor(cursor)).toBe(cursor);
  });

  it.each<unknown>(['', '010', '01', '-1', '+1', '1.0', ' 1', '9223372036854775808', '12345678901234567890', 10, null])(
    'refuses %s',
    (cursor) => {
      expect(failure(() => validateCursor(cursor))).toEqual({ code: 'INVALID_INPUT', field: 'cursor' });
    },
  );

  it('compares as integers, also beyond 2^53', () => {
    expect(compareCursors('9', '10')).toBe(-1);
    expect(compareCursors('9007199254740993', '9007199254740992')).toBe(1);
    expect(compareCursors('42', '42')).toBe(0);
  });
});
