// The dates a screen can show: every month grid, week and day list around them must stay
// within the years 0001 to 9999, whichever day the week starts on.
import { isDateText } from '../../time';

/** The first date whose month grid begins in 0001 also when weeks start on Sunday. */
export const FIRST_VIEW_DATE = '0001-02-01';
/** The last date whose month grid (six weeks from its month's first week) ends in 9999. */
export const LAST_VIEW_DATE = '9999-11-30';

export function isViewDate(value: unknown): value is string {
  return isDateText(value) && value >= FIRST_VIEW_DATE && value <= LAST_VIEW_DATE;
}

/** A calendar date moved into the viewable range; the text is a valid date (fixed width, so text order is date order). */
export function clampViewDate(date: string): string {
  if (date < FIRST_VIEW_DATE) return FIRST_VIEW_DATE;
  if (date > LAST_VIEW_DATE) return LAST_VIEW_DATE;
  return date;
}
