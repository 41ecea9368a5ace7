// Zone readings of single instants and days, for zones that already passed the zone rule.
// Instants and dates of the years 0001 to 9999 are read through the zone's shared offset
// table; anything else is left to the zone library, which decides what it accepts.
import { Temporal } from 'temporal-polyfill';
import { dateText, dateTextOfDayNumber, dayNumberOfDateText, epochSecondsOfInstantText, isStorableEpochSeconds, SECONDS_PER_DAY } from './civil';
import { isDateText } from './date';
import { zoneOffsetTable } from './zoneOffsets';

/** The calendar date the zone's clocks show at the instant. */
export function localDateOfInstant(epochSeconds: number, zone: string): string {
  if (isStorableEpochSeconds(epochSeconds)) {
    const local = epochSeconds + zoneOffsetTable(zone).offsetAt(epochSeconds);
    return dateTextOfDayNumber(Math.floor(local / SECONDS_PER_DAY));
  }
  const zoned = Temporal.Instant.fromEpochMilliseconds(epochSeconds * 1000).toZonedDateTimeISO(zone);
  return dateText(zoned);
}

/** The calendar date the zone's clocks show at a canonical instant text (its fraction cannot change the day). */
export function localDateOfInstantText(instant: string, zone: string): string {
  return localDateOfInstant(epochSecondsOfInstantText(instant), zone);
}

/** The first instant of the date in the zone, also where its midnight does not exist. */
export function startOfLocalDay(date: string, zone: string): number {
  if (isDateText(date)) {
    // The earlier reading of a midnight that occurs twice; none when it falls in a gap.
    const first = zoneOffsetTable(zone).candidates(dayNumberOfDateText(date) * SECONDS_PER_DAY)[0];
    if (first !== undefined) return first;
  }
  return Temporal.PlainDate.from(date).toZonedDateTime(zone).epochMilliseconds / 1000;
}
