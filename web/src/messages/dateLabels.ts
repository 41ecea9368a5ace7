// Labels of calendar dates, instants and schedules by the user's format locale, zone and
// hour cycle.

import type { Schedule } from '../record';
import { addDays } from '../time';
import { dateTimeFormat } from './dateTimeFormat';
import type { FormatPreferences } from '../time/formatPreferences';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';
import { translate } from './messageCatalogue';

const RANGE_DASH = ' \u2013 ';
const PART_DOT = ' \u00b7 ';

export const defaultDateOptions: Intl.DateTimeFormatOptions = { month: 'long', day: 'numeric', weekday: 'long' };

/**
 * A calendar date, printed as 12:00 UTC of that date in UTC, so the printed day is the
 * date itself whatever the user's zone.
 */
export function formatDate(
  date: string,
  preferences: Pick<FormatPreferences, 'formatLocale'>,
  options: Intl.DateTimeFormatOptions = defaultDateOptions,
): string {
  // The date-time text form reads four-digit years as they stand (no 19xx for years below 100).
  const noon = Date.parse(`${date}T12:00:00Z`);
  return dateTimeFormat(preferences.formatLocale, { ...options, timeZone: 'UTC' }).format(noon);
}

export function formatDateTime(instant: string, preferences: FormatPreferences): string {
  return dateTimeFormat(preferences.formatLocale, {
    dateStyle: 'medium',
    timeStyle: 'short',
    timeZone: preferences.timeZone,
    hourCycle: preferences.hourCycle,
  }).format(epochMillisecondsOfInstant(instant));
}

export function formatTime(instant: string, preferences: FormatPreferences): string {
  return dateTimeFormat(preferences.formatLocale, {
    hour: 'numeric',
    minute: '2-digit',
    timeZone: preferences.timeZone,
    hourCycle: preferences.hourCycle,
  }).format(epochMillisecondsOfInstant(instant));
}

export function scheduleLabel(schedule: Schedule, preferences: FormatPreferences): string {
  switch (schedule.kind) {
    case 'none':
      return translate('record.noDate');
    case 'date':
      return formatDate(schedule.date, preferences, { year: 'numeric', month: 'short', day: 'numeric' });
    case 'allDay': {
      const lastDay = addDays(schedule.endDateExclusive, -1);
      const range =
        lastDay === schedule.startDate
          ? formatDate(schedule.startDate, preferences)
          : `${formatDate(schedule.startDate, preferences)}${RANGE_DASH}${formatDate(lastDay, preferences)}`;
      return `${range}${PART_DOT}${translate('calendar.allDay')}`;
    }
    case 'timed':
      return `${formatDateTime(schedule.start, preferences)}${RANGE_DASH}${formatDateTime(schedule.end, preferences)}`;
  }
}
