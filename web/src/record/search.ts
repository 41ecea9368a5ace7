// Search over loaded records: filters and terms.
import { instantOrderKey } from '../time/instantOrder';
import type { Record, RecordKind, RecordStatus } from './recordTypes';
import { foldSearchText } from './searchText';

/** What the list screens ask of the loaded records; every member is optional. */
export interface SearchQuery {
  query?: string;
  /** "exclude" (the default) keeps records outside the trash, "only" the trash, anything else both. */
  deleted?: string;
  kinds?: readonly RecordKind[];
  statuses?: readonly RecordStatus[];
  /** Every one of these tags must be among the record's tags (exact text). */
  tags?: readonly string[];
}

const WHITE_SPACE = /\s+/u;

function searchTerms(query: string | undefined): string[] {
  if (typeof query !== 'string') return [];
  return foldSearchText(query.trim())
    .split(WHITE_SPACE)
    .filter((term) => term !== '');
}

function passesFilters(record: Record, query: SearchQuery): boolean {
  const deleted = query.deleted ?? 'exclude';
  if (deleted === 'exclude' && record.deletedAt !== null) return false;
  if (deleted === 'only' && record.deletedAt === null) return false;
  if (query.kinds && !query.kinds.includes(record.kind)) return false;
  if (query.statuses && !query.statuses.includes(record.status)) return false;
  if (query.tags && !query.tags.every((tag) => record.tags.includes(tag))) return false;
  return true;
}

interface SearchKeys {
  readonly updated: string;
  /** Title, body, location, tags and links folded, one per line, so no term spans two members. */
  text: string | null;
}

/** Keys of frozen records (as stored rows are read), remembered: they cannot change. */
const rememberedKeys = new WeakMap<Record, SearchKeys>();

function searchKeys(record: Record): SearchKeys {
  const known = rememberedKeys.get(record);
  if (known !== undefined) return known;
  const keys: SearchKeys = { updated: instantOrderKey(record.updatedAt, 'updatedAt'), text: null };
  if (Object.isFrozen(record) && Object.isFrozen(record.tags) && Object.isFrozen(record.links)) rememberedKeys.set(record, keys);
  return keys;
}

function searchableText(record: Record, keys: SearchKeys): string {
  keys.text ??= foldSearchText([record.title, record.body, record.location, ...record.tags, ...record.links].join('\n'));
  return keys.text;
}

/**
 * The records that pass the filters and contain every term of the query, latest
 * `updatedAt` first (as instants), then by id. Works on loaded records only: no
 * schedule reading, no series expansion, no limit.
 */
export function searchRecords(records: readonly Record[], query: SearchQuery): Record[] {
  const terms = searchTerms(query.query);
  const matches: { record: Record; updated: string }[] = [];
  for (const record of records) {
    if (!passesFilters(record, query)) continue;
    const keys = searchKeys(record);
    if (terms.length > 0) {
      const text = searchableText(record, keys);
      if (!terms.every((term) => text.includes(term))) continue;
    }
    matches.push({ record, updated: keys.updated });
  }
  matches.sort((a, b) => {
    if (a.updated !== b.updated) return a.updated > b.updated ? -1 : 1;
    return a.record.id < b.record.id ? -1 : a.record.id > b.record.id ? 1 : 0;
  });
  return matches.map((match) => match.record);
}
