// The school-location picker's rules: the selection limit, toggling, and the search over
// academies and territories.
import { MAX_SCHOOL_CALENDARS } from '../../../record/calendarDisplay';
import { schoolLocations, type SchoolLocation } from '../../../layers';
import { schoolLocationName } from '../../../layers';

export function selectionFull(selected: readonly string[]): boolean {
  return selected.length >= MAX_SCHOOL_CALENDARS;
}

/** Removes a selected location; adds another at the end unless the limit is reached. */
export function toggleLocation(selected: readonly string[], id: string): string[] {
  if (selected.includes(id)) return selected.filter((item) => item !== id);
  return selectionFull(selected) ? [...selected] : [...selected, id];
}

/**
 * The academies and territories whose French label and Chinese name, joined by a space and
 * lower-cased, contain the trimmed, lower-cased query. Zones are never searched.
 */
export function searchLocations(query: string, locale = 'zh-CN'): { academies: SchoolLocation[]; territories: SchoolLocation[] } {
  const wanted = query.trim().toLocaleLowerCase(locale);
  const matches = schoolLocations.filter(
    (location) => location.kind !== 'zone' && `${location.label} ${schoolLocationName(location.id)}`.toLocaleLowerCase(locale).includes(wanted),
  );
  return {
    academies: matches.filter((location) => location.kind === 'academy'),
    territories: matches.filter((location) => location.kind === 'territory'),
  };
}
