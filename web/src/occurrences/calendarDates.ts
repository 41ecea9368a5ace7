// Calendar dates as the screens step through them: today in the user's zone and the days
// of a month grid or a week by the user's week start.

import { addDays, isoWeekday, localDateOfInstant } from '../time';
import type { FormatPreferences } from '../time/formatPreferences';

export const MONTH_GRID_LENGTH = 42;
export const WEEK_LENGTH = 7;

/** Today's calendar date in the preferences' zone. */
export function todayDate(preferences: Pick<FormatPreferences, 'timeZone'>, nowMilliseconds = Date.now()): string {
  return localDateOfInstant(Math.floor(nowMilliseconds / 1000), preferences.timeZone);
}

function consecutiveDates(first: string, length: number): string[] {
  return Array.from({ length }, (_, index) => addDays(first, index));
}

/** Days from the first day of the date's week to the date: 0 to 6. */
function offsetInWeek(date: string, weekStartsOn: number): number {
  const firstWeekday = weekStartsOn === 0 ? 7 : 1;
  return (isoWeekday(date) - firstWeekday + 7) % 7;
}

/** The six weeks shown for the date's month, from the start of the week of its first day. */
export function monthGridDays(date: string, preferences: Pick<FormatPreferences, 'weekStartsOn'>): string[] {
  const firstOfMonth = `${date.slice(0, 8)}01`;
  const start = addDays(firstOfMonth, -offsetInWeek(firstOfMonth, preferences.weekStartsOn));
  return consecutiveDates(start, MONTH_GRID_LENGTH);
}

/** The seven days of the date's week. */
export function weekDays(date: string, preferences: Pick<FormatPreferences, 'weekStartsOn'>): string[] {
  return consecutiveDates(addDays(date, -offsetInWeek(date, preferences.weekStartsOn)), WEEK_LENGTH);
}
