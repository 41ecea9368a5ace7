// Zone readings of single instants and days, for zones that already passed the zone rule.
import { Temporal } from 'temporal-polyfill';
import { dateText, epochSecondsOfInstantText } from './civil';

/** The calendar date the zone's clocks show at the instant. */
export function localDateOfInstant(epochSeconds: number, zone: string): string {
  const zoned = Temporal.Instant.fromEpochMilliseconds(epochSeconds * 1000).toZonedDateTimeISO(zone);
  return dateText(zoned);
}

/** The calendar date the zone's clocks show at a canonical instant text (its fraction cannot change the day). */
export function localDateOfInstantText(instant: string, zone: string): string {
  return localDateOfInstant(epochSecondsOfInstantText(instant), zone);
}

/** The first instant of the date in the zone, also where its midnight does not exist. */
export function startOfLocalDay(date: string, zone: string): number {
  return Temporal.PlainDate.from(date).toZonedDateTime(zone).epochMilliseconds / 1000;
}
