import { describe, expect, it } from 'vitest';
import { dateTextOfDayNumber, dayNumber, dayNumberOfDateText, instantText, SECONDS_PER_DAY } from './civil';
import { localDateTimeCandidates } from './localDateTime';
import { ZoneOffsetTable } from './zoneOffsets';

const ZONES = ['Europe/Paris', 'America/New_York', 'Asia/Shanghai', 'America/Santiago', 'Australia/Lord_Howe', 'UTC'];
// Days with a change in at least one of the zones; every change happens within four hours of midnight.
const CHANGE_DAYS = [
  '1988-04-17', '1988-09-11', '2026-03-08', '2026-03-29', '2026-04-05', '2026-09-06', '2026-10-04', '2026-10-25', '2026-11-01',
];

function localText(localSeconds: number): string {
  const day = Math.floor(localSeconds / SECONDS_PER_DAY);
  const second = localSeconds - day * SECONDS_PER_DAY;
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${dateTextOfDayNumber(day)}T${pad(Math.floor(second / 3600))}:${pad(Math.floor((second % 3600) / 60))}:${pad(second % 60)}`;
}

function samples(): number[] {
  const spread: number[] = [];
  for (let day = dayNumber(1900, 1, 1), step = 0; day < dayNumber(2100, 1, 1); day += 61, step += 1) {
    spread.push(day * SECONDS_PER_DAY + ((step * 7) % 96) * 900);
  }
  for (const date of CHANGE_DAYS) {
    const midnight = dayNumberOfDateText(date) * SECONDS_PER_DAY;
    for (let quarter = -16; quarter <= 16; quarter += 1) spread.push(midnight + quarter * 900);
  }
  return spread;
}

describe('ZoneOffsetTable', () => {
  it.each(ZONES)('finds the same readings as localDateTimeCandidates in %s', (zone) => {
    const table = new ZoneOffsetTable(zone);
    for (const local of samples()) {
      expect(table.candidates(local).map((instant) => instantText(instant))).toEqual(
        localDateTimeCandidates(localText(local), zone),
      );
    }
  });
});
