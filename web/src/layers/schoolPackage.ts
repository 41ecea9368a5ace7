// The French school-holiday package: manifest with the transformed dataset's provenance and
// coverage by (calendar, school year), and a file of breaks, closures and the mappings of
// locations to calendars per school year.
import { dayNumberOfDateText } from '../time/civil';
import { isDateText } from '../time/date';
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { exactMembers, isSafeIntegerInRange, packageLimits, SHA256_PATTERN, type PackageManifest } from './dataPackage';
import {
  schoolBreakNames,
  schoolCalendarIds,
  schoolLocationIds,
  schoolNoteCodes,
  schoolPopulations,
  type SchoolBreakName,
  type SchoolNoteCode,
  type SchoolPopulation,
} from './schoolLocations';
import type { PackageRules } from './validateDataPackage';

export const SCHOOL_DATA_INVALID = 'SCHOOL_DATA_INVALID';

export interface SchoolSource {
  url: string;
  sha256: string;
  modifiedAt: string;
  license: string;
  licenseUrl: string;
  publisher: string;
  encodingTimeZone: string;
  transformVersion: number;
}

export interface SchoolCoverage {
  calendarId: string;
  schoolYear: string;
  fromDate: string;
  throughDate: string;
  status: 'complete' | 'partial';
  noteCodes: SchoolNoteCode[];
}

export interface SchoolManifest extends PackageManifest {
  source: SchoolSource;
  coverage: SchoolCoverage[];
}

export interface SchoolEntry {
  id: string;
  calendarId: string;
  schoolYear: string;
  name: SchoolBreakName;
  sourceName: string;
  population: SchoolPopulation;
  kind: 'break' | 'closure';
  departureDate: string;
  returnDate: string | null;
  closureEndDate: string | null;
  sourceUrls: string[];
  rawStart: string | null;
  rawEnd: string | null;
}

export interface SchoolMapping {
  schoolYear: string;
  locationId: string;
  calendarId: string;
}

export interface SchoolContent {
  schemaVersion: 1;
  entries: SchoolEntry[];
  mappings: SchoolMapping[];
}

/** The addresses a school package must cite: the allowed hosts, the dataset and its licence. */
export interface SchoolSourceRules {
  sourceHosts: readonly string[];
  datasetUrl: string;
  licenseUrl: string;
}

export const schoolPackageLimits = Object.freeze({
  coverage: 500,
  coverageDays: 400,
  manifestSourceUrls: 30,
  entrySourceUrls: 8,
  sourceUrlLength: 2000,
  entries: 10_000,
  mappings: 2000,
  idLength: 160,
  sourceNameLength: 200,
  publisherLength: 200,
  rawLength: 40,
  closureDays: 31,
  breakDays: 180,
});

export const schoolManifestMembers = ['schemaVersion', 'version', 'generatedAt', 'source', 'coverage', 'sourceUrls', 'bytes', 'sha256', 'file'] as const;
const sourceMembers = ['url', 'sha256', 'modifiedAt', 'license', 'licenseUrl', 'publisher', 'encodingTimeZone', 'transformVersion'];
const coverageMembers = ['calendarId', 'schoolYear', 'fromDate', 'throughDate', 'status', 'noteCodes'];
export const schoolEntryMembers = [
  'id', 'calendarId', 'schoolYear', 'name', 'sourceName', 'population', 'kind', 'departureDate',
  'returnDate', 'closureEndDate', 'sourceUrls', 'rawStart', 'rawEnd',
] as const;
const mappingMembers = ['schoolYear', 'locationId', 'calendarId'];

export const schoolLicense = 'Licence Ouverte v2.0 (Etalab)';

const INSTANT = /^20\d{2}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.\d+)?Z$/;
const COVERAGE_DATE = /^20\d{2}-\d{2}-\d{2}$/;
const SCHOOL_YEAR = /^(20\d{2})-(20\d{2})$/;
const ENTRY_ID = /^[A-Za-z0-9:-]+$/;
const FORBIDDEN_NAME_CHARACTERS = /[<>\u0000-\u001f]/;

function refuse(field: string): never {
  throw new DomainError(SCHOOL_DATA_INVALID, field);
}

function isOneOf<T extends string>(value: unknown, allowed: readonly T[]): value is T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value);
}

function codePoints(text: string): number {
  return [...text].length;
}

export function isSchoolYear(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const match = SCHOOL_YEAR.exec(value);
  return match !== null && Number(match[2]) === Number(match[1]) + 1;
}

function instant(value: unknown, field: string): string {
  if (typeof value !== 'string' || !INSTANT.test(value)) refuse(field);
  try {
    validateInstant(value);
  } catch {
    refuse(field);
  }
  return value as string;
}

function coverageDate(value: unknown, field: string): string {
  if (typeof value !== 'string' || !COVERAGE_DATE.test(value) || !isDateText(value)) refuse(field);
  return value as string;
}

/** An https address on one of the source hosts, without port, user, password or fragment. */
export function isSchoolSourceUrl(value: unknown, hosts: readonly string[]): value is string {
  if (typeof value !== 'string' || value.length > schoolPackageLimits.sourceUrlLength) return false;
  if (!value.startsWith('https://') || value.includes('#')) return false;
  let url: URL;
  try {
    url = new URL(value);
  } catch {
    return false;
  }
  return url.protocol === 'https:' && url.port === '' && url.username === '' && url.password === '' && hosts.includes(url.hostname);
}

function sourceUrlList(value: unknown, max: number, hosts: readonly string[], field: string): string[] {
  if (!Array.isArray(value) || value.length < 1 || value.length > max) refuse(field);
  const list = value as unknown[];
  if (!list.every((url) => isSchoolSourceUrl(url, hosts)) || new Set(list).size !== list.length) refuse(field);
  return [...(list as string[])];
}

function validateSource(value: unknown, rules: SchoolSourceRules): SchoolSource {
  const source = exactMembers(value, sourceMembers, SCHOOL_DATA_INVALID, 'manifest.source');
  if (source.url !== rules.datasetUrl) refuse('manifest.source.url');
  if (typeof source.sha256 !== 'string' || !SHA256_PATTERN.test(source.sha256)) refuse('manifest.source.sha256');
  const modifiedAt = instant(source.modifiedAt, 'manifest.source.modifiedAt');
  if (source.license !== schoolLicense) refuse('manifest.source.license');
  if (source.licenseUrl !== rules.licenseUrl) refuse('manifest.source.licenseUrl');
  const publisher = source.publisher;
  if (typeof publisher !== 'string' || codePoints(publisher) > schoolPackageLimits.publisherLength) refuse('manifest.source.publisher');
  if (source.encodingTimeZone !== 'Europe/Paris') refuse('manifest.source.encodingTimeZone');
  if (source.transformVersion !== 1) refuse('manifest.source.transformVersion');
  return {
    url: source.url as string,
    sha256: source.sha256,
    modifiedAt,
    license: schoolLicense,
    licenseUrl: source.licenseUrl as string,
    publisher,
    encodingTimeZone: 'Europe/Paris',
    transformVersion: 1,
  };
}

function validateCoverage(value: unknown): SchoolCoverage[] {
  if (!Array.isArray(value) || value.length < 1 || value.length > schoolPackageLimits.coverage) refuse('manifest.coverage');
  const seen = new Set<string>();
  return value.map((item, index) => {
    const field = `manifest.coverage.${index}`;
    const coverage = exactMembers(item, coverageMembers, SCHOOL_DATA_INVALID, field);
    if (!isOneOf(coverage.calendarId, schoolCalendarIds)) refuse(`${field}.calendarId`);
    if (!isSchoolYear(coverage.schoolYear)) refuse(`${field}.schoolYear`);
    const fromDate = coverageDate(coverage.fromDate, `${field}.fromDate`);
    const throughDate = coverageDate(coverage.throughDate, `${field}.throughDate`);
    const [firstYear, secondYear] = (coverage.schoolYear as string).split('-').map(Number);
    const days = dayNumberOfDateText(throughDate) - dayNumberOfDateText(fromDate);
    if (days < 0 || days > schoolPackageLimits.coverageDays) refuse(`${field}.throughDate`);
    if (Number(fromDate.slice(0, 4)) < firstYear) refuse(`${field}.fromDate`);
    if (Number(throughDate.slice(0, 4)) > secondYear) refuse(`${field}.throughDate`);
    if (coverage.status !== 'complete' && coverage.status !== 'partial') refuse(`${field}.status`);
    const notes = coverage.noteCodes;
    if (!Array.isArray(notes) || notes.length > schoolNoteCodes.length) refuse(`${field}.noteCodes`);
    if (!notes.every((note) => isOneOf(note, schoolNoteCodes)) || new Set(notes).size !== notes.length) refuse(`${field}.noteCodes`);
    const key = `${coverage.calendarId}/${coverage.schoolYear}`;
    if (seen.has(key)) refuse(field);
    seen.add(key);
    return {
      calendarId: coverage.calendarId,
      schoolYear: coverage.schoolYear as string,
      fromDate,
      throughDate,
      status: coverage.status,
      noteCodes: [...(notes as SchoolNoteCode[])],
    };
  });
}

export function validateSchoolManifest(value: unknown, rules: SchoolSourceRules): SchoolManifest {
  const manifest = exactMembers(value, schoolManifestMembers, SCHOOL_DATA_INVALID, 'manifest');
  if (manifest.schemaVersion !== 1) refuse('manifest.schemaVersion');
  if (!isSafeIntegerInRange(manifest.version, 1, Number.MAX_SAFE_INTEGER)) refuse('manifest.version');
  if (!isSafeIntegerInRange(manifest.bytes, 1, packageLimits.fileBytes)) refuse('manifest.bytes');
  if (typeof manifest.sha256 !== 'string' || !SHA256_PATTERN.test(manifest.sha256)) refuse('manifest.sha256');
  if (manifest.file !== `school-${manifest.version}.json`) refuse('manifest.file');
  const generatedAt = instant(manifest.generatedAt, 'manifest.generatedAt');
  const source = validateSource(manifest.source, rules);
  const sourceUrls = sourceUrlList(manifest.sourceUrls, schoolPackageLimits.manifestSourceUrls, rules.sourceHosts, 'manifest.sourceUrls');
  const coverage = validateCoverage(manifest.coverage);
  return {
    schemaVersion: 1,
    version: manifest.version as number,
    generatedAt,
    source,
    coverage,
    sourceUrls,
    bytes: manifest.bytes as number,
    sha256: manifest.sha256,
    file: manifest.file as string,
  };
}

function optionalDate(value: unknown, field: string): string | null {
  if (value === null) return null;
  if (!isDateText(value)) refuse(field);
  return value as string;
}

function rawInstant(value: unknown, field: string): string | null {
  if (value === null) return null;
  if (typeof value !== 'string' || value.length > schoolPackageLimits.rawLength) refuse(field);
  try {
    validateInstant(value);
  } catch {
    refuse(field);
  }
  return value as string;
}

function validateEntry(
  item: unknown,
  field: string,
  coverageOf: Map<string, SchoolCoverage>,
  manifestUrls: Set<string>,
  hosts: readonly string[],
): SchoolEntry {
  const entry = exactMembers(item, schoolEntryMembers, SCHOOL_DATA_INVALID, field);
  const id = entry.id;
  if (typeof id !== 'string' || id.length < 1 || id.length > schoolPackageLimits.idLength || !ENTRY_ID.test(id)) refuse(`${field}.id`);
  if (!isOneOf(entry.calendarId, schoolCalendarIds)) refuse(`${field}.calendarId`);
  if (!isSchoolYear(entry.schoolYear)) refuse(`${field}.schoolYear`);
  if (!isOneOf(entry.name, schoolBreakNames)) refuse(`${field}.name`);
  const sourceName = entry.sourceName;
  if (
    typeof sourceName !== 'string' ||
    codePoints(sourceName) < 1 ||
    codePoints(sourceName) > schoolPackageLimits.sourceNameLength ||
    FORBIDDEN_NAME_CHARACTERS.test(sourceName)
  ) {
    refuse(`${field}.sourceName`);
  }
  if (!isOneOf(entry.population, schoolPopulations)) refuse(`${field}.population`);
  if (entry.kind !== 'break' && entry.kind !== 'closure') refuse(`${field}.kind`);
  if (!isDateText(entry.departureDate)) refuse(`${field}.departureDate`);
  const departureDate = entry.departureDate as string;
  const returnDate = optionalDate(entry.returnDate, `${field}.returnDate`);
  const closureEndDate = optionalDate(entry.closureEndDate, `${field}.closureEndDate`);
  const departure = dayNumberOfDateText(departureDate);
  if (entry.kind === 'closure') {
    if (returnDate !== null || closureEndDate === null) refuse(`${field}.closureEndDate`);
    const days = dayNumberOfDateText(closureEndDate!) - departure;
    if (days < 0 || days > schoolPackageLimits.closureDays) refuse(`${field}.closureEndDate`);
  } else {
    if (closureEndDate !== null) refuse(`${field}.closureEndDate`);
    if (returnDate === null) {
      if (entry.name !== 'summer' && entry.name !== 'australWinter') refuse(`${field}.returnDate`);
    } else {
      const days = dayNumberOfDateText(returnDate) - departure;
      if (days <= 0 || days > schoolPackageLimits.breakDays) refuse(`${field}.returnDate`);
    }
  }
  const coverage = coverageOf.get(`${entry.calendarId}/${entry.schoolYear}`);
  if (coverage === undefined) refuse(`${field}.schoolYear`);
  if (departureDate < coverage!.fromDate || departureDate > coverage!.throughDate) refuse(`${field}.departureDate`);
  if (returnDate !== null && returnDate > coverage!.throughDate) refuse(`${field}.returnDate`);
  if (closureEndDate !== null && closureEndDate > coverage!.throughDate) refuse(`${field}.closureEndDate`);
  const sourceUrls = sourceUrlList(entry.sourceUrls, schoolPackageLimits.entrySourceUrls, hosts, `${field}.sourceUrls`);
  if (!sourceUrls.every((url) => manifestUrls.has(url))) refuse(`${field}.sourceUrls`);
  return {
    id,
    calendarId: entry.calendarId,
    schoolYear: entry.schoolYear as string,
    name: entry.name,
    sourceName,
    population: entry.population,
    kind: entry.kind,
    departureDate,
    returnDate,
    closureEndDate,
    sourceUrls,
    rawStart: rawInstant(entry.rawStart, `${field}.rawStart`),
    rawEnd: rawInstant(entry.rawEnd, `${field}.rawEnd`),
  };
}

export function validateSchoolContent(value: unknown, manifest: SchoolManifest, hosts: readonly string[]): SchoolContent {
  const content = exactMembers(value, ['schemaVersion', 'entries', 'mappings'], SCHOOL_DATA_INVALID, 'content');
  if (content.schemaVersion !== 1) refuse('content.schemaVersion');
  const list = content.entries;
  if (!Array.isArray(list) || list.length < 1 || list.length > schoolPackageLimits.entries) refuse('content.entries');
  const mappingList = content.mappings;
  if (!Array.isArray(mappingList) || mappingList.length > schoolPackageLimits.mappings) refuse('content.mappings');

  const coverageOf = new Map(manifest.coverage.map((coverage) => [`${coverage.calendarId}/${coverage.schoolYear}`, coverage]));
  const manifestUrls = new Set(manifest.sourceUrls);
  const ids = new Set<string>();
  const withEntries = new Set<string>();
  const entries = list.map((item, index) => {
    const entry = validateEntry(item, `content.entries.${index}`, coverageOf, manifestUrls, hosts);
    if (ids.has(entry.id)) refuse(`content.entries.${index}.id`);
    ids.add(entry.id);
    withEntries.add(`${entry.calendarId}/${entry.schoolYear}`);
    return entry;
  });

  const triples = new Set<string>();
  const withMappings = new Set<string>();
  const mappings = mappingList.map((item, index): SchoolMapping => {
    const field = `content.mappings.${index}`;
    const mapping = exactMembers(item, mappingMembers, SCHOOL_DATA_INVALID, field);
    if (!isSchoolYear(mapping.schoolYear)) refuse(`${field}.schoolYear`);
    if (!isOneOf(mapping.locationId, schoolLocationIds)) refuse(`${field}.locationId`);
    const pair = `${mapping.calendarId}/${mapping.schoolYear}`;
    if (!isOneOf(mapping.calendarId, schoolCalendarIds) || !coverageOf.has(pair)) refuse(`${field}.calendarId`);
    const triple = `${mapping.schoolYear}/${mapping.locationId}/${mapping.calendarId}`;
    if (triples.has(triple)) refuse(field);
    triples.add(triple);
    withMappings.add(pair);
    return { schoolYear: mapping.schoolYear as string, locationId: mapping.locationId, calendarId: mapping.calendarId };
  });

  for (const pair of coverageOf.keys()) {
    if (!withEntries.has(pair) || !withMappings.has(pair)) refuse('manifest.coverage');
  }
  return { schemaVersion: 1, entries, mappings };
}

export function schoolPackageRules(rules: SchoolSourceRules): PackageRules<SchoolManifest, SchoolContent> {
  return {
    invalidCode: SCHOOL_DATA_INVALID,
    validateManifest: (value) => validateSchoolManifest(value, rules),
    validateContent: (value, manifest) => validateSchoolContent(value, manifest, rules.sourceHosts),
  };
}

/** The (calendar, school year) pairs a package covers, each as one key. */
export function schoolCoverageKeys(manifest: SchoolManifest): string[] {
  return manifest.coverage.map((coverage) => `${coverage.calendarId}/${coverage.schoolYear}`);
}

/** Compact JSON of the content, members in the order of the format, and one line feed. */
export function schoolFileText(content: SchoolContent): string {
  const entries = content.entries.map((entry) =>
    Object.fromEntries(schoolEntryMembers.map((member) => [member, entry[member]])),
  );
  const mappings = content.mappings.map(({ schoolYear, locationId, calendarId }) => ({ schoolYear, locationId, calendarId }));
  return `${JSON.stringify({ schemaVersion: content.schemaVersion, entries, mappings })}\n`;
}
