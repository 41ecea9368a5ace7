// The holiday package: its manifest and file rules. A package lists official days off and
// adjusted working days by (region, date) for the (region, year) pairs its coverage names.
import { parseDateText } from '../time/civil';
import { isDateText } from '../time/date';
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { exactMembers, isSafeIntegerInRange, packageLimits, SHA256_PATTERN, type PackageManifest } from './dataPackage';
import { festivalNames, holidayRegions, type HolidayRegion } from './festivals';
import type { HolidayEntry } from './holidayEntry';
import type { PackageRules } from './validateDataPackage';

export const HOLIDAY_DATA_INVALID = 'HOLIDAY_DATA_INVALID';

export interface HolidayCoverage {
  region: HolidayRegion;
  years: number[];
}

export interface HolidayManifest extends PackageManifest {
  coverage: HolidayCoverage[];
}

export interface HolidayContent {
  schemaVersion: 1;
  entries: HolidayEntry[];
}

export const holidayPackageLimits = Object.freeze({
  entries: 10_000,
  sourceUrls: 20,
  sourceUrlLength: 2000,
  firstYear: 2020,
  lastYear: 2100,
  years: 81,
});

export const holidayManifestMembers = ['schemaVersion', 'version', 'generatedAt', 'coverage', 'sourceUrls', 'bytes', 'sha256', 'file'] as const;
export const holidayEntryMembers = ['date', 'region', 'kind', 'festival'] as const;

const GENERATED_AT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$/;
const FILE_NAME = /^holidays-[1-9][0-9]*\.json$/;

function refuse(field: string): never {
  throw new DomainError(HOLIDAY_DATA_INVALID, field);
}

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function sourcePattern(hosts: readonly string[]): RegExp {
  return new RegExp(`^https://(?:www\\.)?(?:${hosts.map(escapeRegExp).join('|')})/`);
}

function isOneOf<T extends string>(value: unknown, allowed: readonly T[]): value is T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value);
}

function validateCoverage(value: unknown): HolidayCoverage[] {
  if (!Array.isArray(value) || value.length < 1 || value.length > holidayRegions.length) refuse('manifest.coverage');
  const regions = new Set<string>();
  return value.map((item, index) => {
    const field = `manifest.coverage.${index}`;
    const coverage = exactMembers(item, ['region', 'years'], HOLIDAY_DATA_INVALID, field);
    if (!isOneOf(coverage.region, holidayRegions) || regions.has(coverage.region)) refuse(`${field}.region`);
    regions.add(coverage.region);
    const years = coverage.years;
    if (!Array.isArray(years) || years.length < 1 || years.length > holidayPackageLimits.years) refuse(`${field}.years`);
    for (const year of years) {
      if (!isSafeIntegerInRange(year, holidayPackageLimits.firstYear, holidayPackageLimits.lastYear)) refuse(`${field}.years`);
    }
    if (new Set(years).size !== years.length) refuse(`${field}.years`);
    return { region: coverage.region, years: [...(years as number[])] };
  });
}

export function validateHolidayManifest(value: unknown, sourceHosts: readonly string[]): HolidayManifest {
  const manifest = exactMembers(value, holidayManifestMembers, HOLIDAY_DATA_INVALID, 'manifest');
  if (manifest.schemaVersion !== 1) refuse('manifest.schemaVersion');
  if (!isSafeIntegerInRange(manifest.version, 1, Number.MAX_SAFE_INTEGER)) refuse('manifest.version');
  const generatedAt = manifest.generatedAt;
  if (typeof generatedAt !== 'string' || !GENERATED_AT.test(generatedAt)) refuse('manifest.generatedAt');
  try {
    validateInstant(generatedAt);
  } catch {
    refuse('manifest.generatedAt');
  }
  const coverage = validateCoverage(manifest.coverage);
  const urls = manifest.sourceUrls;
  const allowed = sourcePattern(sourceHosts);
  if (!Array.isArray(urls) || urls.length < 1 || urls.length > holidayPackageLimits.sourceUrls) refuse('manifest.sourceUrls');
  for (const url of urls) {
    if (typeof url !== 'string' || url.length > holidayPackageLimits.sourceUrlLength || !allowed.test(url)) {
      refuse('manifest.sourceUrls');
    }
  }
  if (!isSafeIntegerInRange(manifest.bytes, 1, packageLimits.fileBytes)) refuse('manifest.bytes');
  if (typeof manifest.sha256 !== 'string' || !SHA256_PATTERN.test(manifest.sha256)) refuse('manifest.sha256');
  if (typeof manifest.file !== 'string' || !FILE_NAME.test(manifest.file)) refuse('manifest.file');
  return {
    schemaVersion: 1,
    version: manifest.version as number,
    generatedAt,
    coverage,
    sourceUrls: [...(urls as string[])],
    bytes: manifest.bytes as number,
    sha256: manifest.sha256,
    file: manifest.file,
  };
}

export function validateHolidayContent(value: unknown, manifest: HolidayManifest): HolidayContent {
  const content = exactMembers(value, ['schemaVersion', 'entries'], HOLIDAY_DATA_INVALID, 'content');
  if (content.schemaVersion !== 1) refuse('content.schemaVersion');
  const list = content.entries;
  if (!Array.isArray(list) || list.length > holidayPackageLimits.entries) refuse('content.entries');
  const covered = new Set(manifest.coverage.flatMap((item) => item.years.map((year) => `${item.region}/${year}`)));
  const used = new Set<string>();
  const festivalsOfDay = new Set<string>();
  const kindOfDay = new Map<string, string>();
  const entries = list.map((item, index): HolidayEntry => {
    const field = `content.entries.${index}`;
    const entry = exactMembers(item, holidayEntryMembers, HOLIDAY_DATA_INVALID, field);
    if (!isDateText(entry.date)) refuse(`${field}.date`);
    if (!isOneOf(entry.region, holidayRegions)) refuse(`${field}.region`);
    if (entry.kind !== 'holiday' && !(entry.kind === 'workday' && entry.region === 'CN')) refuse(`${field}.kind`);
    if (!isOneOf(entry.festival, festivalNames)) refuse(`${field}.festival`);
    const date = entry.date as string;
    const coverageKey = `${entry.region}/${parseDateText(date).year}`;
    if (!covered.has(coverageKey)) refuse(`${field}.date`);
    used.add(coverageKey);
    const day = `${entry.region}/${date}`;
    if (festivalsOfDay.has(`${day}/${entry.festival}`)) refuse(field);
    festivalsOfDay.add(`${day}/${entry.festival}`);
    const kind = kindOfDay.get(day);
    if (kind !== undefined && kind !== entry.kind) refuse(`${field}.kind`);
    kindOfDay.set(day, entry.kind as string);
    return { date, region: entry.region, kind: entry.kind as HolidayEntry['kind'], festival: entry.festival };
  });
  for (const key of covered) if (!used.has(key)) refuse('manifest.coverage');
  return { schemaVersion: 1, entries };
}

export function holidayPackageRules(sourceHosts: readonly string[]): PackageRules<HolidayManifest, HolidayContent> {
  return {
    invalidCode: HOLIDAY_DATA_INVALID,
    validateManifest: (value) => validateHolidayManifest(value, sourceHosts),
    validateContent: (value, manifest) => validateHolidayContent(value, manifest),
  };
}
