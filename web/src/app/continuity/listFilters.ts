// The list screens' filter as stored in the view state: one stored filter serves every list.
import type { RecordKind, RecordStatus } from '../../record';
import type { SavedFilter } from '../../transfer/experienceSettings';

export type ListMode = 'notes' | 'tasks' | 'search' | 'trash';
export type KindChoice = RecordKind | 'all';
export type StatusChoice = RecordStatus | 'all';

export interface ListFilterValues {
  query: string;
  kind: KindChoice;
  /** The empty text for no tag. */
  tag: string;
  status: StatusChoice;
}

const allStatuses: RecordStatus[] = ['active', 'completed', 'archived'];

/** The filter values a stored filter starts the lists with. */
export function listFilterValues(filter: SavedFilter | undefined): ListFilterValues {
  const kinds = filter?.kinds ?? [];
  const statuses = filter?.statuses ?? [];
  return {
    query: filter?.text ?? '',
    kind: kinds.length === 1 ? kinds[0] : 'all',
    tag: filter?.tags?.[0] ?? '',
    status: statuses.length === 1 ? statuses[0] : statuses.length === 3 ? 'all' : 'active',
  };
}

/** The filter stored for the values: "active" keeps completed tasks in view. */
export function storedListFilter(values: ListFilterValues): SavedFilter {
  return {
    text: values.query,
    kinds: values.kind === 'all' ? [] : [values.kind],
    tags: values.tag === '' ? [] : [values.tag],
    statuses: values.status === 'all' ? [...allStatuses] : values.status === 'active' ? ['active', 'completed'] : [values.status],
  };
}
