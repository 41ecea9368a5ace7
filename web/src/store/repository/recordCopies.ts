// Copies of records under new ids, with the links among them kept: used by imports, by the
// "copy" resolution of a conflict and by the editor's save as a copy.
import { rebaseOccurrenceKey, validateRecord, validateUuid, type Record, type RelatedRecord } from '../../record';

/**
 * The records copied under fresh ids from `newId`, with `createdAt` and `updatedAt` = `time`.
 * In version 2 data, series ids and attachment ids get one new id per distinct old id; related
 * links to copied records follow them (occurrence keys rebased); links to other records are
 * dropped, or kept unchanged when `keepUnresolved`. Each copy is validated.
 */
export function remapCopies(records: readonly Record[], newId: () => string, time: string, keepUnresolved: boolean): Record[] {
  const fresh = () => validateUuid(newId(), 'id');
  const recordIds = new Map<string, string>();
  for (const record of records) recordIds.set(record.id, fresh());
  const seriesIds = new Map<string, string>();
  const attachmentIds = new Map<string, string>();
  const mapped = (map: Map<string, string>, old: string) => {
    let id = map.get(old);
    if (id === undefined) {
      id = fresh();
      map.set(old, id);
    }
    return id;
  };

  const relink = (link: RelatedRecord): RelatedRecord[] => {
    const target = recordIds.get(link.recordId);
    if (target === undefined) return keepUnresolved ? [link] : [];
    return [
      {
        ...link,
        recordId: target,
        occurrenceKey: link.occurrenceKey === null ? null : rebaseOccurrenceKey(link.occurrenceKey, link.recordId, target),
        seriesId: link.seriesId === null ? null : mapped(seriesIds, link.seriesId),
      },
    ];
  };

  return records.map((record) => {
    const copy = { ...record, id: recordIds.get(record.id) as string, createdAt: time, updatedAt: time };
    if (copy.schemaVersion === 2) {
      const experience = copy.experience;
      copy.experience = {
        ...experience,
        seriesId: experience.seriesId === null ? null : mapped(seriesIds, experience.seriesId),
        related: experience.related.flatMap(relink),
        attachments: experience.attachments.map((attachment) => ({ ...attachment, id: mapped(attachmentIds, attachment.id) })),
      };
    }
    return validateRecord(copy);
  });
}
