// Occurrence keys: a record id and the anchor of one of its occurrences.
import { originalStartAnchor } from './rules/originalStart';
import type { OriginalStart } from './rules/recurrenceTypes';
import { DomainError } from '../errors/domainError';
import { validateUuid } from './uuid';

/**
 * The key of an occurrence: the record id, "/", and the occurrence's anchor, given as
 * text or as the `OriginalStart` whose date or instant it is.
 */
export function occurrenceKey(recordId: string, anchor: string | OriginalStart): string {
  return `${recordId}/${typeof anchor === 'string' ? anchor : originalStartAnchor(anchor)}`;
}

/** Moves an occurrence key from one record id to another, keeping its anchor. */
export function rebaseOccurrenceKey(key: unknown, oldRecordId: unknown, newRecordId: unknown): string {
  const oldId = validateUuid(oldRecordId, 'id');
  const newId = validateUuid(newRecordId, 'id');
  const prefix = `${oldId}/`;
  if (typeof key !== 'string' || !key.startsWith(prefix) || key.length === prefix.length) {
    throw new DomainError('INVALID_INPUT', 'experience.related.occurrenceKey');
  }
  return occurrenceKey(newId, key.slice(prefix.length));
}
