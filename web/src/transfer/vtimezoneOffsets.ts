// UTC offsets read from a VTIMEZONE text of the embedded data, so local times written next to
// that block follow its rules rather than the web view's older ones.
import { createIterationBudget } from '../record/rules/iterationBudget';
import { iterateRule } from '../record/rules/iterateRule';
import { parseRecurrenceRules } from '../record/rules/parseRecurrenceRules';
import { dayNumber, SECONDS_PER_DAY } from '../time/civil';

/**
 * Yearly rules are followed up to this year (one iteration budget per rule); later instants
 * keep the offset of the last change before it.
 */
export const LAST_RULE_YEAR = 2300;

/** A change of offset: the instant (epoch seconds) and the offset from then on. */
export interface OffsetChange {
  readonly at: number;
  readonly to: number;
}

/** The offset in force at an instant, from changes sorted by instant (`initial` before the first). */
export function offsetAtChange(changes: readonly OffsetChange[], initial: number, epochSeconds: number): number {
  let low = 0;
  let high = changes.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (changes[middle].at <= epochSeconds) low = middle + 1;
    else high = middle;
  }
  return low === 0 ? initial : changes[low - 1].to;
}

/** The offsets of one block: `offsetAt` answers the offset in force at an instant (epoch seconds). */
export interface BlockOffsets {
  offsetAt(epochSeconds: number): number;
}

function localSeconds(compact: string): number {
  const days = dayNumber(Number(compact.slice(0, 4)), Number(compact.slice(4, 6)), Number(compact.slice(6, 8)));
  return days * SECONDS_PER_DAY + Number(compact.slice(9, 11)) * 3600 + Number(compact.slice(11, 13)) * 60 + Number(compact.slice(13, 15));
}

function offsetSeconds(text: string): number {
  const sign = text.startsWith('-') ? -1 : 1;
  return sign * (Number(text.slice(1, 3)) * 3600 + Number(text.slice(3, 5)) * 60 + Number(text.slice(5, 7) || 0));
}

/**
 * The instants (epoch seconds, earlier first) at which clocks under the given offsets read a
 * wall-clock time (its fields as seconds read as if UTC): none in a gap, two in a fold.
 */
export function wallClockReadings(local: number, offsetAt: (epochSeconds: number) => number): number[] {
  const before = offsetAt(local - SECONDS_PER_DAY);
  const after = offsetAt(local + SECONDS_PER_DAY);
  // The larger offset names the earlier instant.
  const high = Math.max(before, after);
  const low = Math.min(before, after);
  const readings: number[] = [];
  if (offsetAt(local - high) === high) readings.push(local - high);
  if (low !== high && offsetAt(local - low) === low) readings.push(local - low);
  return readings;
}

/** The offsets of a block (LF lines, unfolded); yearly rules are followed as far as asked, from `lastYear` on. */
export function blockOffsets(block: string, lastYear: number): BlockOffsets {
  let known = readChanges(block, lastYear);
  let knownYear = lastYear;
  return {
    offsetAt(epochSeconds: number): number {
      const year = Math.floor(epochSeconds / (365.2425 * SECONDS_PER_DAY)) + 1971;
      if (year > knownYear && knownYear < LAST_RULE_YEAR) {
        knownYear = Math.min(LAST_RULE_YEAR, Math.max(year, knownYear + 100));
        known = readChanges(block, knownYear);
      }
      return known.offsetAt(epochSeconds);
    },
  };
}

function readChanges(block: string, lastYear: number): BlockOffsets {
  const changes: OffsetChange[] = [];
  let earliest: { at: number; from: number } | null = null;
  for (const observance of block.split(/\nBEGIN:(?:STANDARD|DAYLIGHT)\n/).slice(1)) {
    const values = (name: string) => [...observance.matchAll(new RegExp(`^${name}:(.*)$`, 'gm'))].map((match) => match[1]);
    const from = offsetSeconds(values('TZOFFSETFROM')[0]);
    const to = offsetSeconds(values('TZOFFSETTO')[0]);
    const start = values('DTSTART')[0];
    const locals = [start, ...values('RDATE').flatMap((line) => line.split(','))];
    const [rule] = values('RRULE');
    if (rule !== undefined && Number(start.slice(0, 4)) <= lastYear) {
      const startDate = `${start.slice(0, 4)}-${start.slice(4, 6)}-${start.slice(6, 8)}`;
      const schedule = { kind: 'allDay' as const, startDate, endDateExclusive: '9999-12-31' };
      const [parsed] = parseRecurrenceRules([`RRULE:${rule}`], schedule).rrules;
      for (const day of iterateRule(parsed, schedule, `${String(lastYear).padStart(4, '0')}-12-31`, createIterationBudget())) {
        if (day.kind === 'date' && day.date !== startDate) locals.push(`${day.date.replaceAll('-', '')}${start.slice(8)}`);
      }
    }
    for (const local of locals) {
      const at = localSeconds(local) - from;
      changes.push({ at, to });
      if (earliest === null || at < earliest.at) earliest = { at, from };
    }
  }
  changes.sort((a, b) => a.at - b.at);
  const initial = earliest?.from ?? 0;
  return {
    offsetAt(epochSeconds: number): number {
      return offsetAtChange(changes, initial, epochSeconds);
    },
  };
}
