// One change of one record as the page pushes it to the sync service.
import { assertObjectKeys, validateRecord, validateUuid, type Record } from '../record';
import { DomainError } from '../errors/domainError';

export interface Mutation {
  /** The change's identity; the service knows a repeated change by it. */
  mutationId: string;
  recordId: string;
  /** The service version the change was made on; 0 for a record the service does not have. */
  baseVersion: number;
  operation: 'upsert';
  /** The whole record as changed; its id equals `recordId`. */
  content: Record;
}

const mutationMembers = ['mutationId', 'recordId', 'baseVersion', 'operation', 'content'] as const;

/** Checks any value as a `Mutation` and answers its checked form (ids lower-cased). */
export function validateMutation(value: unknown): Mutation {
  const mutation = assertObjectKeys(value, mutationMembers, 'mutation');
  const recordId = validateUuid(mutation.recordId, 'recordId');
  const content = validateRecord(mutation.content);
  const baseVersion = mutation.baseVersion;
  if (
    mutation.operation !== 'upsert' ||
    !Number.isSafeInteger(baseVersion) ||
    (baseVersion as number) < 0 ||
    recordId !== content.id
  ) {
    throw new DomainError('INVALID_INPUT', 'mutation');
  }
  const mutationId = validateUuid(mutation.mutationId, 'mutationId');
  return { mutationId, recordId, baseVersion: baseVersion as number, operation: 'upsert', content };
}
