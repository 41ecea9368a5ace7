// The import card's pure rules: its default dates, when a range may be used, the preview's
// options, and the date under which a previewed event is listed.
import { Temporal } from 'temporal-polyfill';
import type { Record } from '../../../record';
import { addDays, isDateText, localDateOfInstantText } from '../../../time';
import type { CalendarImportOptions } from '../../../transfer/previewIcsImport';

/** The card's dates before the user changes them: a year back to two years ahead of today. */
export function importDefaultDates(today: string): { from: string; through: string } {
  const shift = (years: number) => Temporal.PlainDate.from(today).add({ years }).toString();
  return { from: shift(-1), through: shift(2) };
}

/** Both dates are set and the first is not after the second. */
export function importRangeReady(from: string, through: string): boolean {
  return isDateText(from) && isDateText(through) && from <= through;
}

export interface ImportPreviewChoice {
  /** The card's range switch. */
  filter: boolean;
  /** Open series are expanded over the range. */
  expand: boolean;
  from: string;
  through: string;
  timeZone: string;
  untitled: string;
}

/** The preview's options: the range filters when the switch is on and bounds open series when expanding. */
export function importPreviewOptions(choice: ImportPreviewChoice): CalendarImportOptions {
  const options: CalendarImportOptions = { timeZone: choice.timeZone, untitled: choice.untitled };
  if (!choice.filter && !choice.expand) return options;
  const range = { startDate: choice.from, endDateExclusive: addDays(choice.through, 1) };
  if (choice.filter) Object.assign(options, range);
  if (choice.expand) options.recurrenceRange = range;
  return options;
}

/** The date a previewed record is listed under: a timed start's date in the user's zone, else its start date. */
export function importListDate(record: Record, timeZone: string): string {
  const { schedule } = record;
  if (schedule.kind === 'timed') return localDateOfInstantText(schedule.start, timeZone);
  if (schedule.kind === 'allDay') return schedule.startDate;
  if (schedule.kind === 'date') return schedule.date;
  return '';
}
