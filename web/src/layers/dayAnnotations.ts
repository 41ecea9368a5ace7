// The layers of one date under the user's switches: its lunar date and the festival, holiday
// and working-day annotations of China and France, from an adopted holiday package where it
// covers the (region, year) and from the built-in tables otherwise; and the years a switched-on
// layer has no data for.
import type { CalendarDisplay } from '../record/calendarDisplay';
import { parseDateText } from '../time/civil';
import { validateDate } from '../time/date';
import { chinaHolidayTable, chinaTableHoliday, chinaTableWorkday } from './chinaHolidayTable';
import { franceHolidayRegion, type FestivalName } from './festivals';
import { franceHolidayTable } from './franceHolidays';
import type { HolidayPackageReader } from './holidayEntry';
import { layerCoverage, lunarInfo, type LunarDate, type LunarInfo } from './lunarInfo';

export interface LayerAnnotation {
  region: 'CN' | 'FR';
  kind: 'festival' | 'holiday' | 'workday';
  festival: FestivalName;
}

export interface DayLayers {
  lunar: LunarDate | null;
  annotations: LayerAnnotation[];
}

export type LayerGap = 'lunarRange' | 'chinaMissing' | 'franceMissing';

const noLunarInfo: LunarInfo = { lunar: null, festivals: [] };

/** Throws `DomainError` "INVALID_DATE" for a text that is not a calendar date. */
export function dayAnnotations(date: string, display: CalendarDisplay, holidays: HolidayPackageReader): DayLayers {
  validateDate(date);
  const { year } = parseDateText(date);
  const monthDay = date.slice(5);
  const info = display.lunar || display.china ? lunarInfo(date) : noLunarInfo;
  const annotations: LayerAnnotation[] = [];

  if (display.china) {
    for (const festival of info.festivals) annotations.push({ region: 'CN', kind: 'festival', festival });
    if (holidays.covers('CN', year)) {
      for (const entry of holidays.query('CN', date)) {
        if (entry.kind === 'workday' && !display.chinaWorkdays) continue;
        annotations.push({ region: 'CN', kind: entry.kind, festival: entry.festival });
      }
    } else {
      const holiday = chinaTableHoliday(year, monthDay);
      if (holiday !== null) annotations.push({ region: 'CN', kind: 'holiday', festival: holiday });
      const workday = display.chinaWorkdays ? chinaTableWorkday(year, monthDay) : null;
      if (workday !== null) annotations.push({ region: 'CN', kind: 'workday', festival: workday });
    }
  }

  if (display.france) {
    const region = franceHolidayRegion(display.franceRegion);
    if (holidays.covers(region, year)) {
      for (const entry of holidays.query(region, date)) {
        annotations.push({ region: 'FR', kind: entry.kind, festival: entry.festival });
      }
    } else {
      const festival = franceHolidayTable(region)[date];
      if (festival !== undefined) {
        annotations.push({ region: 'FR', kind: 'holiday', festival });
        // The tables keep one festival per date; 1 May stays Labour Day whatever else it is.
        if (monthDay === '05-01' && festival !== 'labour') annotations.push({ region: 'FR', kind: 'holiday', festival: 'labour' });
      }
    }
  }

  return { lunar: display.lunar ? info.lunar : null, annotations };
}

/** The gap notices of a year, in the order "lunarRange", "chinaMissing", "franceMissing". */
export function layerGaps(year: number, display: CalendarDisplay, holidays: HolidayPackageReader): LayerGap[] {
  const gaps: LayerGap[] = [];
  if ((display.lunar || display.china) && (year < layerCoverage.lunarStart || year > layerCoverage.lunarEnd)) {
    gaps.push('lunarRange');
  }
  if (display.china && chinaHolidayTable[year] === undefined && !holidays.covers('CN', year)) gaps.push('chinaMissing');
  if (
    display.france &&
    (year < layerCoverage.franceStart || year > layerCoverage.franceEnd) &&
    !holidays.covers(franceHolidayRegion(display.franceRegion), year)
  ) {
    gaps.push('franceMissing');
  }
  return gaps;
}
