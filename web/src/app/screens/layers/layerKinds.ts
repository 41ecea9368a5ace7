// The calendar layers in their fixed order, with their titles.
import { translate } from '../../../messages';

export const layerKinds = ['lunar', 'china', 'france', 'franceSchool'] as const;

export type LayerKind = (typeof layerKinds)[number];

export function layerTitle(layer: LayerKind): string {
  return translate(layer === 'franceSchool' ? 'schoolHolidays.title' : `calendarLayers.${layer}`);
}
