// Copies of records under new ids, with the links among them kept: used by imports, by the
// "copy" resolution of a conflict and by the editor's save as a copy.
import { copyIds, validateRecord, validateUuid, type Record } from '../../record';

/**
 * The records copied under fresh ids from `newId`, with `createdAt` and `updatedAt` = `time`.
 * In version 2 data, series ids and attachment ids get one new id per distinct old id; related
 * links to copied records follow them (occurrence keys rebased); links to other records are
 * dropped, or kept unchanged when `keepUnresolved`. Each copy is validated.
 */
export function remapCopies(records: readonly Record[], newId: () => string, time: string, keepUnresolved: boolean): Record[] {
  const ids = copyIds(
    records.map((record) => record.id),
    () => validateUuid(newId(), 'id'),
    keepUnresolved,
  );
  return records.map((record) => {
    const copy = { ...record, id: ids.recordId(record.id), createdAt: time, updatedAt: time };
    if (copy.schemaVersion === 2) copy.experience = { ...copy.experience, ...ids.experienceIds(copy.experience) };
    return validateRecord(copy);
  });
}
