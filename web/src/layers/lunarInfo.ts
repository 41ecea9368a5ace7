// The Chinese lunar date of a Gregorian date and the traditional festivals that follow from
// it, for the years the lunisolar calendar library supports. Conversions are cached because a
// month grid asks for the same 42 dates on every render.
import { Solar } from 'lunar-javascript';
import { dateTextOfDayNumber, dayNumberOfDateText, parseDateText } from '../time/civil';
import { validateDate } from '../time/date';
import type { FestivalName } from './festivals';

export interface LunarDate {
  year: number;
  month: number;
  day: number;
  leap: boolean;
}

export interface LunarInfo {
  lunar: LunarDate | null;
  festivals: FestivalName[];
}

export const layerCoverage = Object.freeze({
  lunarStart: 1901,
  lunarEnd: 2100,
  chinaYears: Object.freeze([2025, 2026]) as readonly number[],
  franceStart: 2006,
  franceEnd: 2031,
  updated: '2026-09-28',
});

/** Festivals by Gregorian "month-day". */
export const solarFestivals: Readonly<Record<string, FestivalName>> = Object.freeze({
  '1-1': 'newYear',
  '5-1': 'labour',
  '10-1': 'national',
});

/** Festivals by lunar "month-day", never in a leap month. */
export const lunarFestivals: Readonly<Record<string, FestivalName>> = Object.freeze({
  '1-1': 'spring',
  '1-15': 'lantern',
  '5-5': 'dragonBoat',
  '7-7': 'qixi',
  '8-15': 'midAutumn',
  '9-9': 'doubleNinth',
});

export const lunarCacheSize = 512;

// Insertion order is eviction order; a hit does not refresh an entry.
const cache = new Map<string, LunarInfo>();

interface Converted {
  year: number;
  month: number;
  day: number;
  solarTerm: string;
}

function convert(year: number, month: number, day: number): Converted | null {
  try {
    const lunar = Solar.fromYmd(year, month, day).getLunar();
    const converted = { year: lunar.getYear(), month: lunar.getMonth(), day: lunar.getDay(), solarTerm: lunar.getJieQi() };
    const valid =
      Number.isSafeInteger(converted.year) &&
      Number.isInteger(converted.month) &&
      Math.abs(converted.month) >= 1 &&
      Math.abs(converted.month) <= 12 &&
      Number.isInteger(converted.day) &&
      converted.day >= 1 &&
      converted.day <= 30;
    return valid ? converted : null;
  } catch {
    return null;
  }
}

/** New Year's Eve is the last day of the twelfth month, whether the 29th or the 30th. */
function isNewYearsEve(date: string, lunar: Converted): boolean {
  if (lunar.month !== 12 || lunar.day < 29) return false;
  const next = parseDateText(dateTextOfDayNumber(dayNumberOfDateText(date) + 1));
  const following = convert(next.year, next.month, next.day);
  return following !== null && following.month === 1 && following.day === 1;
}

/**
 * The lunar date and traditional festivals of a calendar date (year-month-day text). Throws
 * `DomainError` "INVALID_DATE" for a text that is not a calendar date; a year outside 1901 to
 * 2100, or a date the library cannot convert, has no lunar date and no festivals.
 */
export function lunarInfo(date: string): LunarInfo {
  const cached = cache.get(date);
  if (cached !== undefined) return cached;
  validateDate(date);
  const { year, month, day } = parseDateText(date);
  if (year < layerCoverage.lunarStart || year > layerCoverage.lunarEnd) return { lunar: null, festivals: [] };
  const lunar = convert(year, month, day);
  if (lunar === null) return { lunar: null, festivals: [] };

  const leap = lunar.month < 0;
  const lunarMonth = Math.abs(lunar.month);
  const festivals: FestivalName[] = [];
  const solar = solarFestivals[`${month}-${day}`];
  if (solar !== undefined) festivals.push(solar);
  const traditional = leap ? undefined : lunarFestivals[`${lunarMonth}-${lunar.day}`];
  if (traditional !== undefined) festivals.push(traditional);
  if (isNewYearsEve(date, lunar)) festivals.push('eve');
  if (lunar.solarTerm === '清明') festivals.push('qingming');

  const info: LunarInfo = Object.freeze({
    lunar: Object.freeze({ year: lunar.year, month: lunarMonth, day: lunar.day, leap }),
    festivals: Object.freeze(festivals) as FestivalName[],
  });
  if (cache.size >= lunarCacheSize) cache.delete(cache.keys().next().value!);
  cache.set(date, info);
  return info;
}

/** Whether the cache holds a date; for tests of the eviction order. */
export function lunarCacheHas(date: string): boolean {
  return cache.has(date);
}

export function clearLunarCache(): void {
  cache.clear();
}
