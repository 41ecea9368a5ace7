// New ids for copies of records: one fresh id per copied record, series id and attachment id,
// with the related links among the copies re-pointed.
import type { Experience, RelatedRecord } from './experienceTypes';
import { rebaseOccurrenceKey } from './occurrenceKey';

export interface CopyIds {
  /** The new id of a copied record. */
  readonly recordId: (old: string) => string;
  /** Series id, related links and attachments of an experience under the new ids. */
  readonly experienceIds: (experience: Experience) => Pick<Experience, 'seriesId' | 'related' | 'attachments'>;
}

/**
 * Ids from `fresh` for the records `oldIds` (issued at once, in order) and, as they are first
 * met, for each distinct series id and attachment id. A related link to a copied record follows
 * it (occurrence key rebased); a link to another record is dropped, or kept when `keepUnresolved`.
 */
export function copyIds(oldIds: readonly string[], fresh: () => string, keepUnresolved: boolean): CopyIds {
  const recordIds = new Map<string, string>();
  for (const id of oldIds) recordIds.set(id, fresh());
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
  return {
    recordId: (old) => recordIds.get(old) as string,
    experienceIds: (experience) => ({
      seriesId: experience.seriesId === null ? null : mapped(seriesIds, experience.seriesId),
      related: experience.related.flatMap(relink),
      attachments: experience.attachments.map((attachment) => ({ ...attachment, id: mapped(attachmentIds, attachment.id) })),
    }),
  };
}
