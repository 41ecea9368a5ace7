// The page's calendar layers: one holiday store and one school store, created when the main
// script loads with the browser database as their cache, and the operations the screens call
// with them. The school store checks for a newer package when the page starts and whenever the
// document becomes visible again (at most once a day).
import type { CalendarDisplay } from '../record/calendarDisplay';
import { builtInSchoolPackage } from './builtInSchoolPackage';
import { dayAnnotations as annotationsOf, layerGaps as gapsOf, type DayLayers, type LayerGap } from './dayAnnotations';
import type { FetchFunction } from './fetchBoundedText';
import { HolidayDataStore, holidayPackageCache } from './holidayDataStore';
import { layerDescription } from './layerLabels';
import { readLayerSources } from './layerSources';
import { browserHasIndexedDb } from './packageCache';
import { SchoolDataStore, schoolPackageCache } from './schoolDataStore';
import { schoolCoverageFor as coverageFor, schoolDayMarks, type SchoolDayMarks } from './schoolDayMarks';
import { schoolMarksText } from './schoolLabels';
import type { SchoolCoverage } from './schoolPackage';

export const layerSources = readLayerSources(import.meta.env);

const pageFetch: FetchFunction = (input, init) => fetch(input, init);
const hasDatabase = browserHasIndexedDb();
const schoolRules = {
  sourceHosts: layerSources.schoolSourceHosts,
  datasetUrl: layerSources.schoolDatasetUrl,
  licenseUrl: layerSources.schoolLicenseUrl,
};

export const holidayDataStore = new HolidayDataStore({
  cache: hasDatabase ? holidayPackageCache(layerSources.holidaySourceHosts) : null,
  fetch: pageFetch,
  host: layerSources.dataPackageHost,
  sourceHosts: layerSources.holidaySourceHosts,
});
void holidayDataStore.initialize();

export const schoolDataStore = new SchoolDataStore({
  cache: hasDatabase ? schoolPackageCache(schoolRules) : null,
  fetch: pageFetch,
  builtIn: builtInSchoolPackage,
  clock: () => Date.now(),
  host: layerSources.dataPackageHost,
  rules: schoolRules,
});
void schoolDataStore.initialize();

if (typeof document !== 'undefined') {
  void schoolDataStore.checkIfDue();
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') void schoolDataStore.checkIfDue();
  });
}

export function dayAnnotations(date: string, display: CalendarDisplay): DayLayers {
  return annotationsOf(date, display, holidayDataStore);
}

export function layerGaps(year: number, display: CalendarDisplay): LayerGap[] {
  return gapsOf(year, display, holidayDataStore);
}

export function currentSchoolDayMarks(date: string, selected: readonly string[]): SchoolDayMarks {
  return schoolDayMarks(date, selected, schoolDataStore.getData(), schoolDataStore.getCoverage());
}

export function schoolCoverageFor(selected: readonly string[], schoolYear: string): SchoolCoverage[] {
  return coverageFor(selected, schoolYear, schoolDataStore.getData(), schoolDataStore.getCoverage());
}

/** The labels of the date's school marks joined with "，"; empty when the school layer is off. */
export function schoolDayText(date: string, display: CalendarDisplay): string {
  if (display.franceSchool !== true) return '';
  return schoolMarksText(currentSchoolDayMarks(date, display.schoolCalendarIds ?? []).annotations);
}

/** The spoken description of the date's layers, for the cells' accessible names and tooltips. */
export function dayLayerLabel(date: string, display: CalendarDisplay): string {
  const layers = dayAnnotations(date, display);
  return layerDescription(layers.lunar, layers.annotations, schoolDayText(date, display));
}
