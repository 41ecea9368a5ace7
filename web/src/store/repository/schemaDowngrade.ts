// The refusal to replace a record by one of an older schema version.
import { DomainError } from '../../errors/domainError';

/**
 * Refuses to replace a version 2 record (with its experience data) by a version 1 record:
 * "SCHEMA_UNSUPPORTED", field "schemaVersion".
 */
export function refuseDowngrade(previous: { schemaVersion: unknown }, next: unknown): void {
  const nextVersion = typeof next === 'object' && next !== null ? (next as { schemaVersion?: unknown }).schemaVersion : undefined;
  if (previous.schemaVersion === 2 && nextVersion === 1) throw new DomainError('SCHEMA_UNSUPPORTED', 'schemaVersion');
}
