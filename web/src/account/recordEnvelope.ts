// A record as the sync service sends it: its owning account, the service's version and the content.
import { assertObjectKeys, validateRecord, validateUuid, type Record } from '../record';
import { DomainError } from '../errors/domainError';

export interface RecordEnvelope {
  /** The account that owns the record, lower-case UUID text. */
  ownerId: string;
  /** The service's version of the record, at least 1. */
  version: number;
  content: Record;
}

const envelopeMembers = ['ownerId', 'version', 'content'] as const;

/** Checks any value as a `RecordEnvelope` and answers its checked form (ids lower-cased). */
export function validateRecordEnvelope(value: unknown): RecordEnvelope {
  const envelope = assertObjectKeys(value, envelopeMembers, 'recordEnvelope');
  const version = envelope.version;
  if (!Number.isSafeInteger(version) || (version as number) < 1) throw new DomainError('INVALID_INPUT', 'version');
  const ownerId = validateUuid(envelope.ownerId, 'ownerId');
  const content = validateRecord(envelope.content);
  return { ownerId, version: version as number, content };
}
