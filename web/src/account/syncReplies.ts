// Checks of the sync service's record-sync replies: its capabilities, the results of a push and
// a page of a pull, each for the protocol version (1 or 2) the request used. Under protocol 1 a
// record of another schema version is refused, whatever else the reply says.
import { assertObjectKeys, validateUuid } from '../record';
import { DomainError } from '../errors/domainError';
import { validateBackendErrorBody, type BackendErrorBody } from './backendError';
import { validateRecordEnvelope, type RecordEnvelope } from './recordEnvelope';
import { validateCursor } from './syncCursor';

export type SyncProtocol = 1 | 2;

export interface SyncCapabilities {
  protocolVersions: [1, 2];
  recordSchemaVersions: [1, 2];
  requiredRecordSchema: 1 | 2;
}

export type PushResult =
  | { mutationId: string; status: 'applied' | 'duplicate'; record: RecordEnvelope }
  | { mutationId: string; status: 'conflict'; record: RecordEnvelope; error?: BackendErrorBody }
  | { mutationId: string; status: 'rejected'; error: BackendErrorBody };

export interface PushReply {
  results: PushResult[];
}

export interface PullReply {
  records: RecordEnvelope[];
  nextCursor: string;
  hasMore: boolean;
}

export const SYNC_REPLY_LIMITS = Object.freeze({ pushResults: 100, pullRecords: 200 });

function isOneTwo(value: unknown): boolean {
  return Array.isArray(value) && value.length === 2 && value[0] === 1 && value[1] === 2;
}

/**
 * Checks a `SyncCapabilities` reply: other members are "INVALID_INPUT" (field "capabilities"),
 * version lists other than exactly [1,2] or another required schema "SCHEMA_UNSUPPORTED".
 */
export function validateSyncCapabilities(value: unknown): SyncCapabilities {
  const capabilities = assertObjectKeys(
    value,
    ['protocolVersions', 'recordSchemaVersions', 'requiredRecordSchema'],
    'capabilities',
  );
  const { requiredRecordSchema } = capabilities;
  if (
    !isOneTwo(capabilities.protocolVersions) ||
    !isOneTwo(capabilities.recordSchemaVersions) ||
    (requiredRecordSchema !== 1 && requiredRecordSchema !== 2)
  ) {
    throw new DomainError('SCHEMA_UNSUPPORTED');
  }
  return { protocolVersions: [1, 2], recordSchemaVersions: [1, 2], requiredRecordSchema };
}

function checkProtocolRecord(envelope: RecordEnvelope, protocol: SyncProtocol): RecordEnvelope {
  if (protocol === 1 && envelope.content.schemaVersion !== 1) throw new DomainError('SCHEMA_UNSUPPORTED');
  return envelope;
}

function validatePushResult(value: unknown): PushResult {
  const result = assertObjectKeys(value, ['mutationId', 'status', 'record', 'error'], 'result');
  const mutationId = validateUuid(result.mutationId, 'mutationId');
  switch (result.status) {
    case 'applied':
    case 'duplicate':
      if ('error' in result) throw new DomainError('INVALID_INPUT', 'error');
      return { mutationId, status: result.status, record: validateRecordEnvelope(result.record) };
    case 'conflict': {
      const record = validateRecordEnvelope(result.record);
      if (!('error' in result)) return { mutationId, status: 'conflict', record };
      return { mutationId, status: 'conflict', record, error: validateBackendErrorBody(result.error) };
    }
    case 'rejected':
      if ('record' in result) throw new DomainError('INVALID_INPUT', 'record');
      return { mutationId, status: 'rejected', error: validateBackendErrorBody(result.error) };
    default:
      throw new DomainError('INVALID_INPUT', 'status');
  }
}

/** Checks a `PushReply` of protocol `protocol`: at most 100 results, mutation ids unique. */
export function validatePushReply(value: unknown, protocol: SyncProtocol): PushReply {
  const reply = assertObjectKeys(value, ['results'], 'pushReply');
  const { results } = reply;
  if (!Array.isArray(results) || results.length > SYNC_REPLY_LIMITS.pushResults) {
    throw new DomainError('INVALID_INPUT', 'results');
  }
  const checked = results.map(validatePushResult);
  if (new Set(checked.map((result) => result.mutationId)).size !== checked.length) {
    throw new DomainError('INVALID_INPUT', 'results');
  }
  for (const result of checked) {
    if (result.status !== 'rejected') checkProtocolRecord(result.record, protocol);
  }
  return { results: checked };
}

/** Checks a `PullReply` of protocol `protocol`: at most 200 records and a valid next cursor. */
export function validatePullReply(value: unknown, protocol: SyncProtocol): PullReply {
  const reply = assertObjectKeys(value, ['records', 'nextCursor', 'hasMore'], 'pullReply');
  const { records, hasMore } = reply;
  if (!Array.isArray(records) || records.length > SYNC_REPLY_LIMITS.pullRecords || typeof hasMore !== 'boolean') {
    throw new DomainError('INVALID_INPUT', 'pullReply');
  }
  const checked = records.map((record) => checkProtocolRecord(validateRecordEnvelope(record), protocol));
  return { records: checked, nextCursor: validateCursor(reply.nextCursor), hasMore };
}
