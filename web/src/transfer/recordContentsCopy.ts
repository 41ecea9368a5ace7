// Copies of records of any schema under fresh ids, with the links among them kept.
import { DomainError } from '../errors/domainError';
import { rebaseOccurrenceKey, validateAnyRecord, validateUuid, type RelatedRecord } from '../record';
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
  const recordIds = new Map(originals.map((record) => [record.id, fresh()]));
  const seriesIds = new Map<string, string>();
  const attachmentIds = new Map<string, string>();
  const mapped = (map: Map<string, string>, old: string): string => {
    let id = map.get(old);
    if (id === undefined) {
      id = fresh();
      map.set(old, id);
    }
    return id;
  };
  const relink = (link: RelatedRecord): RelatedRecord[] => {
    const target = recordIds.get(link.recordId);
    if (target === undefined) return keepUnresolved ? [{ ...link }] : [];
    return [
      {
        ...link,
        recordId: target,
        occurrenceKey: link.occurrenceKey === null ? null : rebaseOccurrenceKey(link.occurrenceKey, link.recordId, target),
        seriesId: link.seriesId === null ? null : mapped(seriesIds, link.seriesId),
      },
    ];
  };
  return originals.map((record) => {
    const copy = structuredClone(record);
    copy.id = recordIds.get(record.id) as string;
    copy.createdAt = copyTime;
    copy.updatedAt = copyTime;
    if (copy.schemaVersion !== 1) {
      const experience = copy.experience;
      experience.seriesId = experience.seriesId === null ? null : mapped(seriesIds, experience.seriesId);
      experience.related = experience.related.flatMap(relink);
      experience.attachments = experience.attachments.map((attachment) => ({ ...attachment, id: mapped(attachmentIds, attachment.id) }));
    }
    return validateAnyRecord(copy);
  });
}
