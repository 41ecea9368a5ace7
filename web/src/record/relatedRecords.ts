// Links from a record to related records and occurrences.
import { isOneOf } from './checks';
import { DomainError } from '../errors/domainError';
import { readEntries } from './entryList';
import type { RelatedRecord, RelatedRole } from './experienceTypes';
import { assertObjectKeys } from './objectKeys';
import { userTextWithin } from './userText';
import { validateUuid } from './uuid';

export const MAX_RELATED_RECORDS = 50;
export const MAX_OCCURRENCE_KEY_LENGTH = 500;

const RELATED_MEMBERS = ['recordId', 'role', 'sourceKey', 'occurrenceKey', 'seriesId'] as const;
const ROLES: readonly RelatedRole[] = ['related', 'notesFor', 'actionFrom', 'tripMember'];

function validateRelated(value: unknown, ownId: string, path: string): RelatedRecord {
  const entry = assertObjectKeys(value, RELATED_MEMBERS, path);
  const recordId = validateUuid(entry.recordId, `${path}.recordId`);
  if (recordId === ownId) throw new DomainError('INVALID_INPUT', `${path}.recordId`);
  const role = entry.role;
  if (!isOneOf(role, ROLES)) throw new DomainError('INVALID_INPUT', `${path}.role`);
  const sourceKey = entry.sourceKey === null ? null : validateUuid(entry.sourceKey, `${path}.sourceKey`);
  if ((role === 'actionFrom') !== (sourceKey !== null)) throw new DomainError('INVALID_INPUT', `${path}.sourceKey`);
  let occurrenceKey: string | null = null;
  if (entry.occurrenceKey !== null) {
    occurrenceKey = userTextWithin(entry.occurrenceKey, 1, MAX_OCCURRENCE_KEY_LENGTH);
    if (occurrenceKey === null) throw new DomainError('INVALID_INPUT', `${path}.occurrenceKey`);
  }
  const seriesId = entry.seriesId === null ? null : validateUuid(entry.seriesId, `${path}.seriesId`);
  if ((occurrenceKey !== null) !== (seriesId !== null)) throw new DomainError('INVALID_INPUT', `${path}.seriesId`);
  return { recordId, role, sourceKey, occurrenceKey, seriesId };
}

/** Links to related records and occurrences; no entry may repeat another's role, target, source and occurrence. */
export function validateRelatedRecords(value: unknown, ownId: string): RelatedRecord[] {
  const path = 'experience.related';
  const related = readEntries(value, MAX_RELATED_RECORDS, path, (entry, entryPath) => validateRelated(entry, ownId, entryPath));
  const identities = new Set(
    related.map((entry) => JSON.stringify([entry.role, entry.recordId, entry.sourceKey, entry.occurrenceKey])),
  );
  if (identities.size !== related.length) throw new DomainError('INVALID_INPUT', path);
  return related;
}
