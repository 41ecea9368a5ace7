import { Temporal } from 'temporal-polyfill';
import { describe, expect, it } from 'vitest';
import { dateTextOfDayNumber, dayNumber, SECONDS_PER_DAY } from './civil';
import { localDateOfInstant, startOfLocalDay } from './zonedTime';

// Zones with changes near or at midnight: Santiago and Havana skip midnight, Beirut and Cairo change at it.
const ZONES = ['Europe/Paris', 'America/Santiago', 'America/Havana', 'Asia/Beirut', 'Africa/Cairo', 'Australia/Lord_Howe', 'Asia/Kolkata', 'UTC'];

// Days with a change in some of the zones, and the days around them.
const CHANGE_DAYS = ['2023-04-28', '2026-03-08', '2026-03-29', '2026-04-05', '2026-09-06', '2026-10-04', '2026-10-25', '2026-10-30', '2026-11-01'];

function dates(): string[] {
  const found: string[] = [];
  for (let day = dayNumber(1980, 1, 1); day < dayNumber(2040, 1, 1); day += 17) found.push(dateTextOfDayNumber(day));
  for (const date of CHANGE_DAYS) {
    const day = dayNumber(Number(date.slice(0, 4)), Number(date.slice(5, 7)), Number(date.slice(8)));
    found.push(dateTextOfDayNumber(day - 1), date, dateTextOfDayNumber(day + 1));
  }
  return [...found, '0001-01-01', '9999-12-31'];
}

describe('zone readings through the shared offset table', () => {
  it.each(ZONES)('give the zone library’s start of every day in %s', (zone) => {
    for (const date of dates()) {
      expect(startOfLocalDay(date, zone), date).toBe(Temporal.PlainDate.from(date).toZonedDateTime(zone).epochMilliseconds / 1000);
    }
  });

  it.each(ZONES)('give the zone library’s date of instants around every day in %s', (zone) => {
    for (const date of dates().slice(0, -2)) {
      const midnight = dayNumber(Number(date.slice(0, 4)), Number(date.slice(5, 7)), Number(date.slice(8))) * SECONDS_PER_DAY;
      for (const instant of [midnight - 1, midnight, midnight + 1, midnight + 3 * 3600, midnight - 3 * 3600 + 0.5]) {
        const expected = Temporal.Instant.fromEpochMilliseconds(instant * 1000).toZonedDateTimeISO(zone).toPlainDate().toString();
        expect(localDateOfInstant(instant, zone), String(instant)).toBe(expected);
      }
    }
  });

  it('leaves texts outside the fixed date form to the zone library', () => {
    expect(startOfLocalDay('20260301', 'UTC')).toBe(Date.UTC(2026, 2, 1) / 1000);
    expect(() => startOfLocalDay('2026-02-30', 'UTC')).toThrow();
  });
});
