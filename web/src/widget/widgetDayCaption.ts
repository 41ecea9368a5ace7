// The calendar-layer caption of one widget day: a holiday or festival, a working day, or the
// lunar day.
import type { CalendarDisplay } from '../record/calendarDisplay';
import { translate } from '../messages/messageCatalogue';
import type { DayLayers } from '../layers/dayAnnotations';
import { festivalLabel, lunarDayName, lunarMonthName } from '../layers/layerLabels';
import type { WidgetCaptionTone } from './widgetSnapshot';

export interface WidgetDayCaption {
  readonly caption: string;
  readonly captionTone: WidgetCaptionTone;
  readonly detail: string;
}

export type DayLayersOf = (date: string, display: CalendarDisplay) => DayLayers;

const noCaption: WidgetDayCaption = Object.freeze({ caption: '', captionTone: 'plain', detail: '' });

/** School holidays never show here. `layersOf` reads the layers of a date (the page's holiday store). */
export function widgetDayCaption(
  date: string,
  prefs: { readonly calendarDisplay: CalendarDisplay },
  layersOf: DayLayersOf,
): WidgetDayCaption {
  let layers: DayLayers;
  try {
    layers = layersOf(date, prefs.calendarDisplay);
  } catch {
    return noCaption;
  }
  const { lunar, annotations } = layers;
  const lunarDate = lunar === null ? '' : `${lunarMonthName(lunar)}${lunarDayName(lunar)}`;
  const named =
    annotations.find((annotation) => annotation.kind === 'holiday') ?? annotations.find((annotation) => annotation.kind === 'festival');
  if (named !== undefined) {
    const name = festivalLabel(named.festival);
    return { caption: name, captionTone: named.region === 'CN' ? 'holidayCn' : 'holidayFr', detail: name };
  }
  if (annotations.some((annotation) => annotation.kind === 'workday')) {
    return { caption: translate('calendarLayers.work'), captionTone: 'work', detail: lunarDate };
  }
  if (lunar !== null) {
    return { caption: lunar.day === 1 ? lunarMonthName(lunar) : lunarDayName(lunar), captionTone: 'plain', detail: lunarDate };
  }
  return noCaption;
}
