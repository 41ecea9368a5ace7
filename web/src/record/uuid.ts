// Record ids: UUID text.
import { DomainError } from '../errors/domainError';

const UUID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;

export function isUuidText(value: unknown): value is string {
  return typeof value === 'string' && UUID_PATTERN.test(value);
}

/** UUID text (version 1 to 8, RFC variant, any letter case), answered in lower case. */
export function validateUuid(value: unknown, field = 'id'): string {
  if (!isUuidText(value)) throw new DomainError('INVALID_UUID', field);
  return value.toLowerCase();
}
