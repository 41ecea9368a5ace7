import { describe, expect, it } from 'vitest';
import { builtInSchoolPackage } from './builtInSchoolPackage';
import type { DataPackage } from './dataPackage';
import { schoolFileText, schoolPackageRules, type SchoolContent, type SchoolEntry, type SchoolManifest } from './schoolPackage';
import { builtInSchoolContent } from './schoolPublication';
import { schoolPackage, schoolRules } from './testPackages';
import { validateDataPackage } from './validateDataPackage';

const rules = schoolPackageRules(schoolRules);
const base = builtInSchoolContent();
const christmas = base.entries.find((entry) => entry.id === 'zone-a:2026-2027:christmas:students')!;

function withEntry(change: Partial<SchoolEntry>): SchoolContent {
  return { ...base, entries: base.entries.map((entry) => (entry === christmas ? { ...entry, ...change } : entry)) };
}

async function outcome(pkg: DataPackage<SchoolManifest> | Promise<DataPackage<SchoolManifest>>): Promise<string> {
  return validateDataPackage(await pkg, rules).then(
    () => 'accepted',
    (error: { code?: string }) => error.code ?? String(error),
  );
}

describe('school package rules', () => {
  it('accepts the built-in package with the digest the build computed', async () => {
    const valid = await validateDataPackage(builtInSchoolPackage, rules);
    expect(builtInSchoolPackage.text).toBe(schoolFileText(base));
    expect(builtInSchoolPackage.manifest.file).toBe(`school-${builtInSchoolPackage.manifest.version}.json`);
    expect(builtInSchoolPackage.manifest.version).toBeLessThan(2026092801);
    expect(valid.content.entries).toHaveLength(18);
    expect(valid.content.mappings).toHaveLength(27);
    expect(valid.package.manifest.coverage.map((item) => `${item.calendarId} ${item.schoolYear}`)).toEqual([
      'zone-a 2026-2027',
      'zone-b 2026-2027',
      'zone-c 2026-2027',
    ]);
  });

  const cases: [string, () => Promise<DataPackage<SchoolManifest>>][] = [
    ['a file name of another version', () => schoolPackage(base, { file: 'school-2026092802.json' })],
    ['a source address with a port', () => schoolPackage(base, { sourceUrls: ['https://data.education.gouv.fr:8443/x', ...base.entries[0].sourceUrls] })],
    ['a source address with a fragment', () => schoolPackage(base, { sourceUrls: ['https://data.education.gouv.fr/x#y', ...base.entries[0].sourceUrls] })],
    ['a source address with a user', () => schoolPackage(base, { sourceUrls: ['https://me@data.education.gouv.fr/x', ...base.entries[0].sourceUrls] })],
    ['a source host outside the allowed ones', () => schoolPackage(base, { sourceUrls: ['https://example.org/x', ...base.entries[0].sourceUrls] })],
    ['another dataset address', async () => { const pkg = await schoolPackage(base); return { ...pkg, manifest: { ...pkg.manifest, source: { ...pkg.manifest.source, url: 'https://data.education.gouv.fr/other' } } }; }],
    ['a closure longer than 31 days', () => schoolPackage(withEntry({ kind: 'closure', returnDate: null, closureEndDate: '2027-01-20' }))],
    ['a break longer than 180 days', () => schoolPackage(withEntry({ returnDate: '2027-06-30' }))],
    ['a Christmas break without return', () => schoolPackage(withEntry({ returnDate: null }))],
    ['a return on the departure day', () => schoolPackage(withEntry({ returnDate: '2026-12-19' }))],
    ['a break with a closure end', () => schoolPackage(withEntry({ closureEndDate: '2026-12-20' }))],
    ['a departure outside the coverage', () => schoolPackage(withEntry({ departureDate: '2026-08-01', returnDate: '2026-08-10' }))],
    ['a source name with markup', () => schoolPackage(withEntry({ sourceName: 'Vacances <b>' }))],
    ['an entry source the manifest does not list', () => schoolPackage(withEntry({ sourceUrls: ['https://www.education.gouv.fr/calendrier'] }))],
    ['a duplicate entry id', () => schoolPackage(withEntry({ id: base.entries[0].id }))],
    ['a mapping to an uncovered calendar', () => schoolPackage({ ...base, mappings: [...base.mappings, { schoolYear: '2026-2027', locationId: 'guyane', calendarId: 'guyane' }] })],
    ['a repeated mapping', () => schoolPackage({ ...base, mappings: [...base.mappings, base.mappings[0]] })],
    ['a covered calendar without mappings', () => schoolPackage({ ...base, mappings: base.mappings.filter((mapping) => mapping.calendarId !== 'zone-b') })],
    ['a school year not of consecutive years', () => schoolPackage(withEntry({ schoolYear: '2026-2028' }))],
    ['a raw instant longer than 40 characters', () => schoolPackage(withEntry({ rawStart: '2026-12-18T23:00:00.0000000000000000+00:00' }))],
  ];
  it.each(cases)('refuses %s', async (_name, make) => {
    expect(await outcome(make())).toBe('SCHOOL_DATA_INVALID');
  });

  it('refuses a manifest member too many or too few', async () => {
    const pkg = await schoolPackage(base);
    const { source: _source, ...withoutSource } = pkg.manifest;
    expect(await outcome({ ...pkg, manifest: { ...pkg.manifest, extra: true } as SchoolManifest })).toBe('SCHOOL_DATA_INVALID');
    expect(await outcome({ ...pkg, manifest: withoutSource as SchoolManifest })).toBe('SCHOOL_DATA_INVALID');
  });
});
