// The sync cursor a received change carries, checked against the stored one.
import { compareCursors, validateCursor } from '../../account/syncCursor';
import { DomainError } from '../../errors/domainError';
import type { WorkspaceSnapshot } from '../contract/types';

/** Refuses a malformed cursor, or one numerically below the stored cursor: it never moves back. */
export function checkCursor(snapshot: WorkspaceSnapshot, cursor: unknown): string {
  const next = validateCursor(cursor);
  if (snapshot.cursor !== null && compareCursors(validateCursor(snapshot.cursor), next) > 0) {
    throw new DomainError('INVALID_INPUT', 'cursor');
  }
  return next;
}
