// The texts of the school-holiday layer: location names and the label of one mark.
import { translate } from '../messages/messageCatalogue';
import type { SchoolMark } from './schoolDayMarks';
import { locationMessageKey, schoolLocationIds } from './schoolLocations';

export function schoolLocationName(id: string): string {
  if (!schoolLocationIds.includes(id)) return translate('schoolHolidays.unknown', { name: id });
  return translate(`schoolHolidays.locations.${locationMessageKey(id)}`);
}

export function schoolLocationNames(ids: readonly string[]): string {
  return ids.map(schoolLocationName).join('、');
}

/** "{name}，{kind}，{scopes}", for example 圣诞假期，假期中，克雷泰伊、巴黎. */
export function schoolMarkLabel(mark: SchoolMark): string {
  return translate('schoolHolidays.boundaryLabel', {
    name: translate(mark.nameKey),
    kind: translate(`schoolHolidays.${mark.kind}`),
    scopes: schoolLocationNames(mark.scopeIds),
  });
}

export function schoolMarksText(marks: readonly SchoolMark[]): string {
  return marks.map(schoolMarkLabel).join('，');
}
