// The texts of the lunar and holiday layers: lunar dates, annotations and the spoken
// description of one date's layers.
import { translate } from '../messages/messageCatalogue';
import type { LayerAnnotation } from './dayAnnotations';
import type { LunarDate } from './lunarInfo';

const key = (name: string): string => `calendarLayers.${name}`;

export function lunarMonthName(lunar: LunarDate): string {
  const month = translate(key(`months.m${lunar.month}`));
  return lunar.leap ? translate(key('leapMonth'), { month }) : month;
}

export function lunarDayName(lunar: LunarDate): string {
  return translate(key(`days.d${lunar.day}`));
}

/** Short: the month name on a month's first day, else the day name. Long: year, month and day. */
export function lunarDateLabel(lunar: LunarDate, form: 'short' | 'long'): string {
  if (form === 'short') return lunar.day === 1 ? lunarMonthName(lunar) : lunarDayName(lunar);
  return translate(key('lunarDate'), { year: lunar.year, month: lunarMonthName(lunar), day: lunarDayName(lunar) });
}

export function festivalLabel(festival: string): string {
  return translate(key(`festivals.${festival}`));
}

export function annotationLabel(annotation: LayerAnnotation): string {
  const festival = festivalLabel(annotation.festival);
  if (annotation.kind === 'workday') return translate(key('workLabel'), { festival });
  if (annotation.kind === 'festival') return translate(key('festivalLabel'), { festival });
  return translate(key(annotation.region === 'CN' ? 'restLabel' : 'frLabel'), { festival });
}

/** The long lunar date, each annotation with its country, then the school text; joined with "，". */
export function layerDescription(lunar: LunarDate | null, annotations: readonly LayerAnnotation[], schoolText: string): string {
  const parts = [lunar === null ? '' : lunarDateLabel(lunar, 'long')];
  for (const annotation of annotations) {
    parts.push(`${translate(key(annotation.region === 'CN' ? 'cn' : 'fr'))} ${annotationLabel(annotation)}`);
  }
  parts.push(schoolText);
  return parts.filter((part) => part !== '').join('，');
}
