// The Google events of one calendar date, from the sync service's inbound answer.

import { addDays, startOfLocalDay } from '../time';
import { sortByStart, compareText, type ItemStart } from './agendaOrder';
import { epochMillisecondsOfInstant } from '../time/instantMilliseconds';

export type GoogleEventSchedule =
  | { readonly kind: 'allDay'; readonly startDate: string; readonly endDateExclusive: string }
  | { readonly kind: 'timed'; readonly start: string; readonly end: string; readonly timeZone: string };

/** The members of the inbound answer that are read here; events keep all their others. */
export interface GoogleInboundEvents<Event extends GoogleEventLike> {
  readonly calendars: readonly { readonly id: string; readonly name: string; readonly events: readonly Event[] }[];
}

export interface GoogleEventLike {
  readonly id: string;
  readonly schedule: GoogleEventSchedule;
}

export type GoogleDayEvent<Event extends GoogleEventLike> = Event & {
  readonly calendarId: string;
  readonly calendarName: string;
};

function eventStart(event: GoogleEventLike): ItemStart {
  return event.schedule.kind === 'allDay' ? { date: event.schedule.startDate } : { instant: event.schedule.start };
}

/**
 * The events of the date, each with its calendar's id and name. A timed event belongs to
 * every day it overlaps; one of zero length at midnight belongs to the day it starts.
 */
export function googleEventsOnDay<Event extends GoogleEventLike>(
  payload: GoogleInboundEvents<Event> | null | undefined,
  date: string,
  timeZone: string,
): GoogleDayEvent<Event>[] {
  if (payload === null || payload === undefined) return [];
  const dayStart = startOfLocalDay(date, timeZone) * 1000;
  const nextDayStart = startOfLocalDay(addDays(date, 1), timeZone) * 1000;
  const onDay = (event: Event): boolean => {
    const schedule = event.schedule;
    if (schedule.kind === 'allDay') return schedule.startDate <= date && schedule.endDateExclusive > date;
    const start = epochMillisecondsOfInstant(schedule.start);
    const end = epochMillisecondsOfInstant(schedule.end);
    return start < nextDayStart && (end > dayStart || start >= dayStart);
  };
  const events = payload.calendars.flatMap((calendar) =>
    calendar.events.filter(onDay).map((event) => ({ ...event, calendarId: calendar.id, calendarName: calendar.name })),
  );
  return sortByStart(events, eventStart, (a, b) => compareText(a.id, b.id), timeZone);
}
