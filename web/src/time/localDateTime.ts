// Local date-times in a zone: reading them and finding their instants.
import { Temporal } from 'temporal-polyfill';
import { daysInMonth, instantText, isStorableEpochSeconds } from './civil';
import { DomainError } from '../errors/domainError';
import { validateTimeZone } from './timeZone';

export type Disambiguation = 'reject' | 'earlier' | 'later';

const LOCAL_DATE_TIME_PATTERN = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/;
const LOCAL_FIELD = 'localDateTime';

interface WallClock {
  readonly year: number;
  readonly month: number;
  readonly day: number;
  readonly hour: number;
  readonly minute: number;
  readonly second: number;
}

/** Reads a local date-time (seconds optional, no fraction, no offset); null when it is no real reading. */
export function parseLocalDateTime(text: unknown): WallClock | null {
  if (typeof text !== 'string') return null;
  const match = LOCAL_DATE_TIME_PATTERN.exec(text);
  if (match === null) return null;
  const [year, month, day, hour, minute] = match.slice(1, 6).map(Number);
  const second = match[6] === undefined ? 0 : Number(match[6]);
  const realDate = year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month);
  if (!realDate || hour > 23 || minute > 59 || second > 59) return null;
  return { year, month, day, hour, minute, second };
}

function sameWallClock(zoned: Temporal.ZonedDateTime, wall: WallClock): boolean {
  return (
    zoned.year === wall.year &&
    zoned.month === wall.month &&
    zoned.day === wall.day &&
    zoned.hour === wall.hour &&
    zoned.minute === wall.minute &&
    zoned.second === wall.second
  );
}

/**
 * The instants at which the zone's clocks read the local date-time: none in a
 * daylight-saving gap, two (earlier first) in a fold, otherwise one.
 */
export function localDateTimeCandidates(localDateTime: unknown, timeZone: unknown): string[] {
  const zone = validateTimeZone(timeZone, 'timeZone');
  const wall = parseLocalDateTime(localDateTime);
  if (wall === null) throw new DomainError('INVALID_INSTANT', LOCAL_FIELD);
  const candidates: string[] = [];
  try {
    const reading = new Temporal.PlainDateTime(wall.year, wall.month, wall.day, wall.hour, wall.minute, wall.second);
    for (const disambiguation of ['earlier', 'later'] as const) {
      const zoned = reading.toZonedDateTime(zone, { disambiguation });
      if (!sameWallClock(zoned, wall)) continue;
      const epochSeconds = zoned.epochMilliseconds / 1000;
      if (!isStorableEpochSeconds(epochSeconds)) throw new DomainError('INVALID_INSTANT', LOCAL_FIELD);
      const text = instantText(epochSeconds);
      if (!candidates.includes(text)) candidates.push(text);
    }
  } catch (error) {
    if (error instanceof DomainError) throw error;
    throw new DomainError('INVALID_INSTANT', LOCAL_FIELD);
  }
  return candidates;
}

/** One instant for a local date-time; a gap is always refused, a fold unless a side is chosen. */
export function resolveLocalDateTime(localDateTime: unknown, timeZone: unknown, choice: unknown = 'reject'): string {
  const candidates = localDateTimeCandidates(localDateTime, timeZone);
  if (candidates.length === 0) throw new DomainError('NONEXISTENT_LOCAL_TIME', LOCAL_FIELD);
  if (candidates.length === 2 && choice === 'reject') throw new DomainError('AMBIGUOUS_LOCAL_TIME', LOCAL_FIELD);
  if (choice !== 'reject' && choice !== 'earlier' && choice !== 'later') {
    throw new DomainError('INVALID_INPUT', 'disambiguation');
  }
  return choice === 'later' ? candidates[candidates.length - 1] : candidates[0];
}
