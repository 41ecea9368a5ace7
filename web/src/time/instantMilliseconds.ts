// Epoch milliseconds of canonical instants.
import { Temporal } from 'temporal-polyfill';

/** Epoch milliseconds of an instant text that passed the instant rule. */
export function epochMillisecondsOfInstant(instant: string): number {
  return Temporal.Instant.from(instant).epochMilliseconds;
}
