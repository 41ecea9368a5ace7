// The order of items that start on a calendar date or at an instant. Items are ordered
// by the local date of their start in the user's zone, so that lists over several days
// stay in day order outside UTC; on one date, items of the whole day come before timed
// ones, timed ones by their start; equal starts are left to the caller's tie-breaker.

import { localDateOfInstant } from '../time';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';

/** Where an item starts: a calendar date (date and all-day items) or an instant. */
export type ItemStart = { readonly date: string } | { readonly instant: string };

export interface StartKey {
  readonly localDate: string;
  /** Epoch milliseconds of a timed start; null for a date. */
  readonly instant: number | null;
  readonly text: string;
}

/** The platform's locale-aware order, as `localeCompare` without arguments gives it. */
const collator = new Intl.Collator();

export function compareText(a: string, b: string): number {
  return a === b ? 0 : collator.compare(a, b);
}

/** The sort key of a start read in the zone; a start that cannot be read keeps its UTC date. */
export function startKey(start: ItemStart, timeZone: string): StartKey {
  if ('date' in start) return { localDate: start.date, instant: null, text: start.date };
  try {
    const instant = epochMillisecondsOfInstant(start.instant);
    return { localDate: localDateOfInstant(Math.floor(instant / 1000), timeZone), instant, text: start.instant };
  } catch {
    return { localDate: start.instant.slice(0, 10), instant: null, text: start.instant };
  }
}

export function compareStartKeys(a: StartKey, b: StartKey): number {
  const byDate = compareText(a.localDate, b.localDate);
  if (byDate !== 0) return byDate;
  if (a.instant === null || b.instant === null) {
    if (a.instant !== b.instant) return a.instant === null ? -1 : 1;
    return compareText(a.text, b.text);
  }
  return a.instant - b.instant;
}

/** The items in start order; the key of each item is read once. */
export function sortByStart<T>(
  items: readonly T[],
  startOf: (item: T) => ItemStart,
  tieBreak: (a: T, b: T) => number,
  timeZone: string,
): T[] {
  const keyed = items.map((item) => ({ item, key: startKey(startOf(item), timeZone) }));
  keyed.sort((a, b) => compareStartKeys(a.key, b.key) || tieBreak(a.item, b.item));
  return keyed.map(({ item }) => item);
}
