// Lists of checked entries inside a record: a list of at most so many entries, each
// reported under the list's path and its zero-based index, often with distinct ids.
import { DomainError } from '../errors/domainError';

/** A list of at most `max` entries (else INVALID_INPUT `path`), each read under `path.<index>`. */
export function readEntries<T>(value: unknown, max: number, path: string, readEntry: (entry: unknown, path: string) => T): T[] {
  if (!Array.isArray(value) || value.length > max) throw new DomainError('INVALID_INPUT', path);
  return value.map((entry: unknown, index: number) => readEntry(entry, `${path}.${index}`));
}

/** Refuses (INVALID_INPUT `path`) a list in which two entries share an id. */
export function assertDistinctIds(entries: readonly { readonly id: string }[], path: string): void {
  if (new Set(entries.map((entry) => entry.id)).size !== entries.length) throw new DomainError('INVALID_INPUT', path);
}
