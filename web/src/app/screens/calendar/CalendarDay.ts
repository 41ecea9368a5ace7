// What every view of the calendar page knows of one date on screen.
import type { DayBucket } from '../../../occurrences';
import type { GoogleDayItem } from '../days/dayItem';

export interface CalendarDay {
  readonly date: string;
  readonly bucket: DayBucket;
  readonly google: readonly GoogleDayItem[];
}

export const emptyBucket: DayBucket = Object.freeze({ items: [], error: false });
