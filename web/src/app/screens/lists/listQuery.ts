// What each list route asks of the loaded records, and the choices its filters offer.
import type { Record, RecordStatus, SearchQuery } from '../../../record';
import type { ListFilterValues, ListMode } from '../../continuity/listFilters';

/** Rows shown at first and added by each press of the load-more button. */
export const LIST_PAGE_SIZE = 100;

function statusesOf(mode: ListMode, status: ListFilterValues['status']): readonly RecordStatus[] | undefined {
  if (status === 'all') return undefined;
  if (status === 'active') return mode === 'tasks' ? ['active'] : ['active', 'completed'];
  return [status];
}

/** The search request of a route: the trash ignores every filter the other routes keep. */
export function listSearchQuery(mode: ListMode, filters: ListFilterValues): SearchQuery {
  if (mode === 'trash') return { deleted: 'only' };
  const statuses = statusesOf(mode, filters.status);
  const tags = filters.tag === '' ? undefined : [filters.tag];
  const kinds = mode === 'notes' ? (['note'] as const) : mode === 'tasks' ? (['task'] as const) : filters.kind === 'all' ? undefined : [filters.kind];
  return {
    deleted: 'exclude',
    ...(mode === 'search' ? { query: filters.query } : {}),
    ...(kinds === undefined ? {} : { kinds }),
    ...(statuses === undefined ? {} : { statuses }),
    ...(tags === undefined ? {} : { tags }),
  };
}

/** Whether any filter differs from the defaults (kind all, no tag, status active). */
export function filtersSet(filters: ListFilterValues): boolean {
  return filters.kind !== 'all' || filters.tag !== '' || filters.status !== 'active';
}

/** The search is idle: an empty query and no filter. */
export function searchIdle(mode: ListMode, filters: ListFilterValues): boolean {
  return mode === 'search' && filters.query.trim() === '' && !filtersSet(filters);
}

/** Every distinct tag of the records outside the trash, in code-unit order. */
export function tagChoices(records: readonly Record[]): string[] {
  const tags = new Set<string>();
  for (const record of records) {
    if (record.deletedAt === null) for (const tag of record.tags) tags.add(tag);
  }
  return [...tags].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}
