// China's official holiday arrangements built into the page: the days off and the weekend
// days turned into working days, as the State Council's yearly notices fix them.
import type { FestivalName } from './festivals';

export interface ChinaHolidayRange {
  /** Month-day texts "MM-DD", both days included. */
  readonly from: string;
  readonly through: string;
  readonly festival: FestivalName;
}

export interface ChinaWorkday {
  /** Month-day text "MM-DD". */
  readonly day: string;
  readonly festival: FestivalName;
}

export interface ChinaHolidayYear {
  readonly holidays: readonly ChinaHolidayRange[];
  readonly workdays: readonly ChinaWorkday[];
}

export const chinaHolidayTable: Readonly<Record<number, ChinaHolidayYear>> = Object.freeze({
  2025: {
    holidays: [
      { from: '01-01', through: '01-01', festival: 'newYear' },
      { from: '01-28', through: '02-04', festival: 'spring' },
      { from: '04-04', through: '04-06', festival: 'qingming' },
      { from: '05-01', through: '05-05', festival: 'labour' },
      { from: '05-31', through: '06-02', festival: 'dragonBoat' },
      { from: '10-01', through: '10-08', festival: 'nationalMidAutumn' },
    ],
    workdays: [
      { day: '01-26', festival: 'spring' },
      { day: '02-08', festival: 'spring' },
      { day: '04-27', festival: 'labour' },
      { day: '09-28', festival: 'nationalMidAutumn' },
      { day: '10-11', festival: 'nationalMidAutumn' },
    ],
  },
  2026: {
    holidays: [
      { from: '01-01', through: '01-03', festival: 'newYear' },
      { from: '02-15', through: '02-23', festival: 'spring' },
      { from: '04-04', through: '04-06', festival: 'qingming' },
      { from: '05-01', through: '05-05', festival: 'labour' },
      { from: '06-19', through: '06-21', festival: 'dragonBoat' },
      { from: '09-25', through: '09-27', festival: 'midAutumn' },
      { from: '10-01', through: '10-07', festival: 'national' },
    ],
    workdays: [
      { day: '01-04', festival: 'newYear' },
      { day: '02-14', festival: 'spring' },
      { day: '02-28', festival: 'spring' },
      { day: '05-09', festival: 'labour' },
      { day: '09-20', festival: 'national' },
      { day: '10-10', festival: 'national' },
    ],
  },
});

/** The festival of the first holiday range holding the month-day; null for a year the table lacks. */
export function chinaTableHoliday(year: number, monthDay: string): FestivalName | null {
  const table = chinaHolidayTable[year];
  if (table === undefined) return null;
  const range = table.holidays.find((candidate) => candidate.from <= monthDay && monthDay <= candidate.through);
  return range?.festival ?? null;
}

/** The festival of an adjusted working day on the month-day, else null. */
export function chinaTableWorkday(year: number, monthDay: string): FestivalName | null {
  return chinaHolidayTable[year]?.workdays.find((workday) => workday.day === monthDay)?.festival ?? null;
}
