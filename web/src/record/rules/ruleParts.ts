// The parts of an RRULE value, split and checked.
import { DomainError } from '../../errors/domainError';

export type RuleFrequency = 'DAILY' | 'WEEKLY' | 'MONTHLY' | 'YEARLY';

/** One BYDAY entry: ISO weekday (1 = Monday) and its ordinal, 0 when it has none. */
export interface WeekdayEntry {
  readonly weekday: number;
  readonly ordinal: number;
}

/** The numbers of a rule's parts, checked; absent lists are null. */
export interface RuleShape {
  readonly frequency: RuleFrequency;
  readonly interval: number;
  readonly count: number | null;
  /** ISO weekday on which weeks begin. */
  readonly weekStart: number;
  readonly byMonth: readonly number[] | null;
  readonly byMonthDay: readonly number[] | null;
  readonly byDay: readonly WeekdayEntry[] | null;
  readonly bySetPos: readonly number[] | null;
}

const PART_NAMES = ['FREQ', 'INTERVAL', 'COUNT', 'UNTIL', 'BYDAY', 'BYMONTHDAY', 'BYMONTH', 'BYSETPOS', 'WKST'];
const FREQUENCIES: readonly RuleFrequency[] = ['DAILY', 'WEEKLY', 'MONTHLY', 'YEARLY'];
const WEEKDAYS = ['MO', 'TU', 'WE', 'TH', 'FR', 'SA', 'SU'];
const DECIMAL = /^[+-]?\d+$/;
const BYDAY_ENTRY = /^([+-]?\d{1,2})?(MO|TU|WE|TH|FR|SA|SU)$/;

export const RULE_LIMITS = { interval: 1000, count: 10_000 } as const;

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** The parts of an RRULE value by name, in the order written ("recurrence.rulePart" when malformed). */
export function splitRuleParts(value: string): Map<string, string> {
  const parts = new Map<string, string>();
  for (const part of value.split(';')) {
    const pieces = part.split('=');
    if (pieces.length !== 2 || pieces[0] === '' || pieces[1] === '') refuse('recurrence.rulePart');
    const [name, text] = pieces;
    if (!PART_NAMES.includes(name) || parts.has(name)) refuse('recurrence.rulePart');
    parts.set(name, text);
  }
  return parts;
}

function decimal(text: string, min: number, max: number, field: string): number {
  const number = DECIMAL.test(text) ? Number(text) : Number.NaN;
  if (!(number >= min && number <= max) || number === 0) refuse(field);
  return number;
}

function decimalList(text: string | undefined, limit: number, field: string): number[] | null {
  if (text === undefined) return null;
  return text.split(',').map((entry) => decimal(entry, -limit, limit, field));
}

function byDayEntries(text: string, frequency: RuleFrequency): WeekdayEntry[] {
  return text.split(',').map((entry) => {
    const match = BYDAY_ENTRY.exec(entry);
    if (match === null) refuse('recurrence.byday');
    const weekday = WEEKDAYS.indexOf(match[2]) + 1;
    if (match[1] === undefined) return { weekday, ordinal: 0 };
    const ordinal = Number(match[1]);
    const limit = frequency === 'MONTHLY' ? 5 : 53;
    if ((frequency !== 'MONTHLY' && frequency !== 'YEARLY') || ordinal === 0 || Math.abs(ordinal) > limit) {
      refuse('recurrence.byday');
    }
    return { weekday, ordinal };
  });
}

/**
 * Checks the parts of a rule other than UNTIL, in the order of their refusals, and
 * answers their numbers. Every failure is INVALID_RECURRENCE with the part's field.
 */
export function readRuleShape(parts: ReadonlyMap<string, string>): RuleShape {
  const frequency = parts.get('FREQ') as RuleFrequency | undefined;
  if (frequency === undefined || !FREQUENCIES.includes(frequency)) refuse('recurrence.frequency');
  const intervalText = parts.get('INTERVAL');
  const interval = intervalText === undefined ? 1 : decimal(intervalText, 1, RULE_LIMITS.interval, 'recurrence.interval');
  const countText = parts.get('COUNT');
  const count = countText === undefined ? null : decimal(countText, 1, RULE_LIMITS.count, 'recurrence.count');
  if (count !== null && parts.has('UNTIL')) refuse('recurrence.count');
  const weekStartText = parts.get('WKST');
  if (weekStartText !== undefined && !WEEKDAYS.includes(weekStartText)) refuse('recurrence.wkst');
  const weekStart = weekStartText === undefined ? 1 : WEEKDAYS.indexOf(weekStartText) + 1;
  const byMonth = decimalList(parts.get('BYMONTH'), 12, 'recurrence.BYMONTH');
  if (byMonth !== null && byMonth.some((month) => month < 1)) refuse('recurrence.BYMONTH');
  const byMonthDay = decimalList(parts.get('BYMONTHDAY'), 31, 'recurrence.BYMONTHDAY');
  const bySetPos = decimalList(parts.get('BYSETPOS'), 366, 'recurrence.BYSETPOS');
  const byDayText = parts.get('BYDAY');
  if (frequency === 'WEEKLY' && byMonthDay !== null) refuse('recurrence');
  if (bySetPos !== null && byDayText === undefined && byMonthDay === null && byMonth === null) refuse('recurrence');
  const byDay = byDayText === undefined ? null : byDayEntries(byDayText, frequency);
  return { frequency, interval, count, weekStart, byMonth, byMonthDay, byDay, bySetPos };
}
