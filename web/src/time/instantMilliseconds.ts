// Epoch milliseconds of canonical instants.
import { Temporal } from 'temporal-polyfill';
import { epochSecondsOfInstantText } from './civil';
import { isDateText } from './date';

/** Canonical UTC texts with at most milliseconds: date, time and fraction read without the zone library. */
const CANONICAL_UTC = /^(\d{4}-\d{2}-\d{2})T([01]\d|2[0-3]):[0-5]\d:[0-5]\d(?:\.(\d{1,3}))?Z$/;

/** Epoch milliseconds of an instant text that passed the instant rule. */
export function epochMillisecondsOfInstant(instant: string): number {
  const match = CANONICAL_UTC.exec(instant);
  if (match !== null && isDateText(match[1])) {
    return epochSecondsOfInstantText(instant) * 1000 + (match[3] === undefined ? 0 : Number(match[3].padEnd(3, '0')));
  }
  return Temporal.Instant.from(instant).epochMilliseconds;
}
