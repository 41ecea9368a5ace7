// The built-in school package, written from the official dates of the ministry's open dataset
// (frenchSchoolCalendar.json, made by tools/school-package/convert.mjs): the breaks and closures
// of the school years that later published packages keep, with every location mapped to its
// calendar. Its version stays below the published packages' so that they succeed it; its size and
// digest are computed by the build from the file text.
import type { DataPackage } from './dataPackage';
import calendar from './frenchSchoolCalendar.json';
import { defaultLayerSources } from './layerSources';
import { schoolLocations } from './schoolLocations';
import { schoolFileText, schoolLicense, type SchoolContent, type SchoolCoverage, type SchoolEntry, type SchoolManifest } from './schoolPackage';

export const builtInSchoolRelease = Object.freeze({
  version: 2025121901,
  generatedAt: '2025-12-19T00:00:00Z',
  /** The date of the dataset copy the dates were read from. */
  modifiedAt: '2025-12-19T00:00:00Z',
  publisher: "Ministère de l'Éducation nationale",
});

export function builtInSchoolContent(): SchoolContent {
  const mappings = (calendar.coverage as SchoolCoverage[]).flatMap((coverage) =>
    schoolLocations
      .filter((location) => location.calendarIds.includes(coverage.calendarId))
      .map((location) => ({ schoolYear: coverage.schoolYear, locationId: location.id, calendarId: coverage.calendarId })),
  );
  return { schemaVersion: 1, entries: calendar.entries as SchoolEntry[], mappings };
}

export function builtInSchoolText(): string {
  return schoolFileText(builtInSchoolContent());
}

export function builtInSchoolManifest(bytes: number, sha256: string): SchoolManifest {
  const release = builtInSchoolRelease;
  return {
    schemaVersion: 1,
    version: release.version,
    generatedAt: release.generatedAt,
    source: {
      url: calendar.datasetUrl,
      sha256: calendar.sourceSha256,
      modifiedAt: release.modifiedAt,
      license: schoolLicense,
      licenseUrl: defaultLayerSources.schoolLicenseUrl,
      publisher: release.publisher,
      encodingTimeZone: 'Europe/Paris',
      transformVersion: 1,
    },
    coverage: calendar.coverage as SchoolCoverage[],
    sourceUrls: [calendar.datasetUrl],
    bytes,
    sha256,
    file: `school-${release.version}.json`,
  };
}

export type BuiltInSchoolPackage = DataPackage<SchoolManifest>;
