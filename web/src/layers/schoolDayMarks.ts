// The school-holiday marks of one date for the selected locations: breaks that start, run or
// end that day and closures, merged across locations that share the same dates; and the
// selected locations the package does not completely cover on that date.
import { isDateText } from '../time/date';
import { DomainError } from '../errors/domainError';
import type { SchoolContent, SchoolCoverage, SchoolEntry } from './schoolPackage';

export type SchoolMarkKind = 'start' | 'break' | 'return' | 'closure';

export interface SchoolMark {
  id: string;
  nameKey: string;
  sourceName: string;
  kind: SchoolMarkKind;
  departureDate: string;
  returnDate: string | null;
  closureEndDate: string | null;
  scopeIds: string[];
  schoolYear: string;
  sourceUrls: string[];
  population: SchoolEntry['population'];
}

export interface SchoolDayMarks {
  annotations: SchoolMark[];
  missingCoverage: string[];
}

const markOrder = new Intl.Collator('en');

function markKind(entry: SchoolEntry, date: string): SchoolMarkKind | null {
  if (entry.kind === 'closure') {
    return entry.departureDate <= date && entry.closureEndDate !== null && date <= entry.closureEndDate ? 'closure' : null;
  }
  if (date === entry.departureDate) return 'start';
  if (entry.returnDate === null) return null;
  if (date === entry.returnDate) return 'return';
  return entry.departureDate < date && date < entry.returnDate ? 'break' : null;
}

function addMissing(list: string[], values: readonly string[]): void {
  for (const value of values) if (!list.includes(value)) list.push(value);
}

/**
 * Throws `DomainError` "SCHOOL_DATE_INVALID" unless the date is a calendar date written
 * year-month-day. Marks come ordered by their merge key.
 */
export function schoolDayMarks(
  date: string,
  selected: readonly string[],
  content: SchoolContent,
  coverage: readonly SchoolCoverage[],
): SchoolDayMarks {
  if (!isDateText(date)) throw new DomainError('SCHOOL_DATE_INVALID');
  const selection = [...new Set(selected)];
  const chosen = new Set(selection);

  const locationsOf = new Map<string, string[]>();
  for (const mapping of content.mappings) {
    if (!chosen.has(mapping.locationId)) continue;
    const key = `${mapping.schoolYear}/${mapping.calendarId}`;
    const list = locationsOf.get(key) ?? [];
    if (!list.includes(mapping.locationId)) list.push(mapping.locationId);
    locationsOf.set(key, list);
  }

  const covered = new Set<string>();
  for (const item of coverage) {
    if (item.status !== 'complete' || date < item.fromDate || date > item.throughDate) continue;
    for (const location of locationsOf.get(`${item.schoolYear}/${item.calendarId}`) ?? []) covered.add(location);
  }

  const marks = new Map<string, SchoolMark>();
  for (const entry of content.entries) {
    const kind = markKind(entry, date);
    if (kind === null) continue;
    const scopes = locationsOf.get(`${entry.schoolYear}/${entry.calendarId}`);
    if (scopes === undefined) continue;
    const id = [
      entry.name,
      entry.schoolYear,
      entry.departureDate,
      entry.returnDate ?? '',
      entry.closureEndDate ?? '',
      entry.population,
      kind,
    ].join(':');
    const existing = marks.get(id);
    if (existing !== undefined) {
      addMissing(existing.scopeIds, scopes);
      addMissing(existing.sourceUrls, entry.sourceUrls);
      continue;
    }
    marks.set(id, {
      id,
      nameKey: `schoolHolidays.names.${entry.name}`,
      sourceName: entry.sourceName,
      kind,
      departureDate: entry.departureDate,
      returnDate: entry.returnDate,
      closureEndDate: entry.closureEndDate,
      scopeIds: [...scopes],
      schoolYear: entry.schoolYear,
      sourceUrls: [...new Set(entry.sourceUrls)],
      population: entry.population,
    });
  }

  return {
    annotations: [...marks.values()].sort((a, b) => markOrder.compare(a.id, b.id)),
    missingCoverage: selection.filter((location) => !covered.has(location)),
  };
}

/** The coverage entries of a school year for the calendars the selected locations map to that year. */
export function schoolCoverageFor(
  selected: readonly string[],
  schoolYear: string,
  content: SchoolContent,
  coverage: readonly SchoolCoverage[],
): SchoolCoverage[] {
  const chosen = new Set(selected);
  const calendars = new Set(
    content.mappings
      .filter((mapping) => mapping.schoolYear === schoolYear && chosen.has(mapping.locationId))
      .map((mapping) => mapping.calendarId),
  );
  return coverage.filter((item) => item.schoolYear === schoolYear && calendars.has(item.calendarId));
}
