// Copies of records of any schema under fresh ids, with the links among them kept.
import { DomainError } from '../errors/domainError';
import { copyIds, validateAnyRecord, validateUuid } from '../record';
import { validateInstant } from '../time';
import type { BackupRecord } from './jsonBackup';

function refuse(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

/**
 * The records copied in order under ids from `newId` (lower-cased UUIDs that collide with no
 * given id and no earlier new id), `createdAt` = `updatedAt` = `time`. In experience data a
 * series id and an attachment id get one new id per distinct old id; a related link to a
 * copied record follows it (occurrence key rebased); a link to another record is dropped, or
 * kept as it is when `keepUnresolved`. Each copy is validated again.
 */
export function copyRecordContentsV3(
  records: readonly unknown[],
  newId: () => string,
  time: string,
  keepUnresolved = false,
): BackupRecord[] {
  const originals = records.map((record) => validateAnyRecord(record));
  const copyTime = validateInstant(time);
  const sourceIds = new Set(originals.map((record) => record.id));
  if (sourceIds.size !== originals.length) refuse('copies.duplicateId');
  const issued = new Set<string>();
  const fresh = (): string => {
    const id = validateUuid(newId(), 'id').toLowerCase();
    if (sourceIds.has(id) || issued.has(id)) refuse('copies.idCollision');
    issued.add(id);
    return id;
  };
  const ids = copyIds(
    originals.map((record) => record.id),
    fresh,
    keepUnresolved,
  );
  return originals.map((record) => {
    const copy = structuredClone(record);
    copy.id = ids.recordId(record.id);
    copy.createdAt = copyTime;
    copy.updatedAt = copyTime;
    if (copy.schemaVersion !== 1) Object.assign(copy.experience, ids.experienceIds(copy.experience));
    return validateAnyRecord(copy);
  });
}
