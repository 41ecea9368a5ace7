// The UTC offsets a calendar file's own zone definition gives, as the parser expands its
// observances: a table of changes read once, searched for each instant.
import ICAL from 'ical.js';
import { dayNumber, SECONDS_PER_DAY } from '../time/civil';
import { offsetAtChange } from './vtimezoneOffsets';

/** Observances are first expanded up to this year, later in steps of a century. */
const FIRST_YEAR = 2040;
const YEAR_STEP = 100;

interface Change {
  readonly at: number;
  readonly from: number;
  readonly to: number;
}

/** The library's expanded change: the UTC time it happens and the offsets before and after. */
interface LibraryChange {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
  utcOffset: number;
  prevUtcOffset: number;
}

/** The library reads only the first date of an observance's RDATE line: give each date its own line. */
function oneDatePerRdate(component: ICAL.Component): void {
  for (const observance of component.getAllSubcomponents()) {
    for (const property of observance.getAllProperties('rdate')) {
      const values = property.getValues();
      if (values.length < 2) continue;
      observance.removeProperty(property);
      for (const value of values) {
        const single = new ICAL.Property('rdate', observance);
        single.setValue(value);
        observance.addProperty(single);
      }
    }
  }
}

/** The zone's changes expanded at least up to a year, earliest first. */
function changesUntil(zone: ICAL.Timezone, year: number): Change[] {
  // Asking for an offset in a year makes the library expand its observances that far.
  zone.utcOffset(ICAL.Time.fromData({ year, month: 1, day: 1, hour: 0, minute: 0, second: 0 }));
  return (zone.changes as LibraryChange[])
    .map((change) => ({
      at: dayNumber(change.year, change.month, change.day) * SECONDS_PER_DAY + change.hour * 3600 + change.minute * 60 + change.second,
      from: change.prevUtcOffset,
      to: change.utcOffset,
    }))
    .sort((a, b) => a.at - b.at);
}

/**
 * The offset (seconds east of UTC) a VTIMEZONE of the file gives at each instant (epoch
 * seconds); before its first change the offset that change starts from. The library's own
 * conversion from UTC reads a UTC time as a local one, so it misreads the hours after each
 * change; only its expansion of the observances is used.
 */
export function fileZoneOffsets(component: ICAL.Component, tzid: string): (epochSeconds: number) => number {
  oneDatePerRdate(component);
  const zone = new ICAL.Timezone({ component, tzid });
  let coveredYear = FIRST_YEAR;
  let changes = changesUntil(zone, coveredYear);
  const initial = changes.length === 0 ? 0 : changes[0].from;
  return (epochSeconds) => {
    const year = Math.floor(epochSeconds / (365.2425 * SECONDS_PER_DAY)) + 1971;
    if (year > coveredYear) {
      coveredYear = Math.max(year, coveredYear + YEAR_STEP);
      changes = changesUntil(zone, coveredYear);
    }
    return offsetAtChange(changes, initial, epochSeconds);
  };
}
