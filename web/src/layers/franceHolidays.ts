// France's public holidays built into the page, metropolitan France and Alsace-Moselle,
// one festival per date for the years 2006 to 2031. Easter Sunday comes from the Gregorian
// computus; where a fixed date and an Easter-based one meet, the Easter-based one stays.
import { dateTextOfDayNumber, dayNumber } from '../time/civil';
import type { FestivalName, HolidayRegion } from './festivals';

export const franceTableStart = 2006;
export const franceTableEnd = 2031;

/** Day number of Easter Sunday of a Gregorian year (the anonymous Gregorian algorithm). */
export function gregorianEaster(year: number): number {
  const a = year % 19;
  const b = Math.floor(year / 100);
  const c = year % 100;
  const d = Math.floor(b / 4);
  const e = b % 4;
  const f = Math.floor((b + 8) / 25);
  const g = Math.floor((b - f + 1) / 3);
  const h = (19 * a + b - d - g + 15) % 30;
  const i = Math.floor(c / 4);
  const k = c % 4;
  const l = (32 + 2 * e + 2 * i - h - k) % 7;
  const m = Math.floor((a + 11 * h + 22 * l) / 451);
  const month = Math.floor((h + l - 7 * m + 114) / 31);
  const day = ((h + l - 7 * m + 114) % 31) + 1;
  return dayNumber(year, month, day);
}

const metropoleFixed: readonly [number, number, FestivalName][] = [
  [1, 1, 'newYear'],
  [5, 1, 'labour'],
  [5, 8, 'victory'],
  [7, 14, 'bastille'],
  [8, 15, 'assumption'],
  [11, 1, 'allSaints'],
  [11, 11, 'armistice'],
  [12, 25, 'christmas'],
];
const metropoleEaster: readonly [number, FestivalName][] = [
  [1, 'easterMonday'],
  [39, 'ascension'],
  [50, 'whitMonday'],
];
const alsaceFixed: readonly [number, number, FestivalName][] = [...metropoleFixed, [12, 26, 'stStephen']];
const alsaceEaster: readonly [number, FestivalName][] = [[-2, 'goodFriday'], ...metropoleEaster];

function buildTable(
  fixed: readonly [number, number, FestivalName][],
  easterOffsets: readonly [number, FestivalName][],
): Readonly<Record<string, FestivalName>> {
  const dates = new Map<number, FestivalName>();
  for (let year = franceTableStart; year <= franceTableEnd; year += 1) {
    for (const [month, day, festival] of fixed) dates.set(dayNumber(year, month, day), festival);
    const easter = gregorianEaster(year);
    for (const [offset, festival] of easterOffsets) dates.set(easter + offset, festival);
  }
  const table: Record<string, FestivalName> = {};
  for (const days of [...dates.keys()].sort((x, y) => x - y)) table[dateTextOfDayNumber(days)] = dates.get(days)!;
  return Object.freeze(table);
}

/** Date text (year-month-day) → festival, in date order. */
export const franceHolidaysMetropole = buildTable(metropoleFixed, metropoleEaster);
export const franceHolidaysAlsaceMoselle = buildTable(alsaceFixed, alsaceEaster);

export function franceHolidayTable(region: HolidayRegion): Readonly<Record<string, FestivalName>> {
  return region === 'FR-alsace-moselle' ? franceHolidaysAlsaceMoselle : franceHolidaysMetropole;
}
