// Zone names: the IANA zones the platform knows.
import { Temporal } from 'temporal-polyfill';
import { DomainError } from '../errors/domainError';

export const MAX_TIME_ZONE_LENGTH = 100;

const PROBE_EPOCH_MILLISECONDS = Date.UTC(2026, 0, 1);

/** Zone texts that passed the full check once; successes only, never emptied. */
const acceptedTimeZones = new Set<string>();

function platformAcceptsZone(zone: string): boolean {
  try {
    new Intl.DateTimeFormat('en-US', { timeZone: zone }).format(0);
    Temporal.Instant.fromEpochMilliseconds(PROBE_EPOCH_MILLISECONDS).toZonedDateTimeISO(zone);
    return true;
  } catch {
    return false;
  }
}

/** An IANA zone name the platform knows, returned exactly as written; fixed offsets are refused. */
export function validateTimeZone(value: unknown, field = 'timeZone'): string {
  if (
    typeof value !== 'string' ||
    value.length === 0 ||
    value.length > MAX_TIME_ZONE_LENGTH ||
    value.startsWith('+') ||
    value.startsWith('-')
  ) {
    throw new DomainError('INVALID_TIME_ZONE', field);
  }
  if (acceptedTimeZones.has(value)) return value;
  if (!platformAcceptsZone(value)) throw new DomainError('INVALID_TIME_ZONE', field);
  acceptedTimeZones.add(value);
  return value;
}
