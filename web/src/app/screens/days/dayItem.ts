// One entry of a merged day list: a local occurrence or a Google event, with its schedule.
import type { GoogleEventSchedule } from '../../../occurrences';
import type { AgendaItem } from '../../../occurrences';
import type { Schedule } from '../../../record';

/** A Google inbound event of one date, as the Google range hands it out. */
export interface GoogleDayItem {
  readonly calendarId: string;
  readonly id: string;
  readonly title: string;
  readonly schedule: GoogleEventSchedule;
}

export type DayItem =
  | { readonly source: 'local'; readonly key: string; readonly item: AgendaItem; readonly schedule: Schedule }
  | { readonly source: 'google'; readonly key: string; readonly item: GoogleDayItem; readonly schedule: GoogleEventSchedule };
