// The BY filters of a rule on one date.
import { type CivilDate, daysInMonth, dayNumber, isLeapYear, isoDayOfWeek, parseDateText } from '../../time/civil';
import { validateDate } from '../../time/date';
import { readRuleShape, type RuleShape } from './ruleParts';

/** The series' first date as the filters use it. */
export interface FirstDate {
  readonly day: number;
  readonly month: number;
  readonly weekday: number;
}

export function firstDateOf(civil: CivilDate): FirstDate {
  return { day: civil.day, month: civil.month, weekday: isoDayOfWeek(dayNumber(civil.year, civil.month, civil.day)) };
}

function matchesWeekdayEntry(shape: RuleShape, civil: CivilDate, days: number, weekday: number): boolean {
  const yearScope = shape.frequency === 'YEARLY' && shape.byMonth === null;
  for (const entry of shape.byDay ?? []) {
    if (entry.weekday !== weekday) continue;
    if (entry.ordinal === 0) return true;
    const dayInScope = yearScope ? days - dayNumber(civil.year, 1, 1) + 1 : civil.day;
    const scopeLength = yearScope ? (isLeapYear(civil.year) ? 366 : 365) : daysInMonth(civil.year, civil.month);
    const position = entry.ordinal > 0
      ? Math.floor((dayInScope - 1) / 7) + 1
      : -(Math.floor((scopeLength - dayInScope) / 7) + 1);
    if (position === entry.ordinal) return true;
  }
  return false;
}

/** The rule's filters on one date given as civil date, day number and ISO weekday. */
export function passesRuleFilters(shape: RuleShape, civil: CivilDate, days: number, weekday: number, first: FirstDate): boolean {
  const { frequency, byMonth, byMonthDay, byDay } = shape;
  if ((frequency === 'MONTHLY' || frequency === 'YEARLY') && byDay === null && byMonthDay === null && civil.day !== first.day) {
    return false;
  }
  if (frequency === 'WEEKLY' && byDay === null && weekday !== first.weekday) return false;
  if (frequency === 'YEARLY' && byMonth === null && byMonthDay === null && byDay === null && civil.month !== first.month) {
    return false;
  }
  if (byMonth !== null && !byMonth.includes(civil.month)) return false;
  if (byMonthDay !== null) {
    const length = daysInMonth(civil.year, civil.month);
    if (!byMonthDay.some((value) => (value > 0 ? value : length + value + 1) === civil.day)) return false;
  }
  return byDay === null || matchesWeekdayEntry(shape, civil, days, weekday);
}

/** True when the date satisfies the rule's BY parts and the defaults its first date gives. */
export function matchesRuleFilters(date: string, parts: ReadonlyMap<string, string>, firstDate: string): boolean {
  const civil = parseDateText(validateDate(date));
  const days = dayNumber(civil.year, civil.month, civil.day);
  const first = firstDateOf(parseDateText(validateDate(firstDate, 'firstDate')));
  return passesRuleFilters(readRuleShape(parts), civil, days, isoDayOfWeek(days), first);
}
