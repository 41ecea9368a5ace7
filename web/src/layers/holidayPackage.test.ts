import { describe, expect, it } from 'vitest';
import type { DataPackage } from './dataPackage';
import type { HolidayEntry } from './holidayEntry';
import { holidayPackageRules, type HolidayContent, type HolidayManifest } from './holidayPackage';
import { holidayFileText, publishedHolidayContent, publishedHolidayManifest, publishedHolidayPackage } from './holidayPublication';
import { digestOf } from './testPackages';
import { defaultLayerSources } from './layerSources';
import { holidayPackage } from './testPackages';
import { validateDataPackage } from './validateDataPackage';

const rules = holidayPackageRules(defaultLayerSources.holidaySourceHosts);

const spring2027: HolidayEntry = { date: '2027-02-06', region: 'CN', kind: 'holiday', festival: 'spring' };
const cn2027: HolidayManifest['coverage'] = [{ region: 'CN', years: [2027] }];

async function refusal(pkg: Promise<DataPackage<HolidayManifest>> | DataPackage<HolidayManifest> | unknown) {
  return validateDataPackage(await pkg, rules).then(
    () => 'accepted',
    (error: { code?: string }) => error.code,
  );
}

describe('holiday package rules', () => {
  it('accepts the published package written from the tables: 360 entries, 30,954 bytes', async () => {
    const content = publishedHolidayContent();
    const text = holidayFileText(content);
    const digest = await digestOf(text);
    expect(digest.bytes).toBe(publishedHolidayPackage.bytes);
    const valid = await validateDataPackage({ manifest: publishedHolidayManifest(digest.bytes, digest.sha256), text }, rules);
    const count = (region: string, kind?: string) =>
      valid.content.entries.filter((entry) => entry.region === region && (kind === undefined || entry.kind === kind)).length;
    expect(valid.content.entries).toHaveLength(360);
    expect([count('CN', 'holiday'), count('CN', 'workday'), count('FR-metropole'), count('FR-alsace-moselle')]).toEqual([61, 11, 132, 156]);
    expect(text.startsWith('{"schemaVersion":1,"entries":[{"date":"2025-01-01","region":"CN","kind":"holiday","festival":"newYear"}')).toBe(true);
    expect(text.endsWith('}]}\n')).toBe(true);
  });

  it('accepts two holidays of different festivals on one date', async () => {
    const other: HolidayEntry = { ...spring2027, festival: 'lantern' };
    expect(await refusal(holidayPackage([spring2027, other], cn2027))).toBe('accepted');
  });

  const metropoleAllYears = [{ region: 'FR-metropole' as const, years: [2026, 2027] }];
  const cases: [string, () => Promise<unknown>][] = [
    ['a covered year without entries', () => holidayPackage([{ date: '2026-05-01', region: 'FR-metropole', kind: 'holiday', festival: 'labour' }], metropoleAllYears)],
    ['a French working day', () => holidayPackage([{ date: '2027-01-01', region: 'FR-alsace-moselle', kind: 'workday', festival: 'newYear' }], [{ region: 'FR-alsace-moselle', years: [2027] }])],
    ['a date both holiday and working day', () => holidayPackage([spring2027, { ...spring2027, kind: 'workday', festival: 'lantern' }], cn2027)],
    ['the same festival twice on a date', () => holidayPackage([spring2027, spring2027], cn2027)],
    ['2026-02-30', () => holidayPackage([{ ...spring2027, date: '2026-02-30' }], [{ region: 'CN', years: [2026] }])],
    ['an entry outside the coverage', () => holidayPackage([spring2027, { ...spring2027, date: '2028-01-01' }], cn2027)],
    ['an unknown festival', () => holidayPackage([{ ...spring2027, festival: 'easter' as never }], cn2027)],
    ['an entry with an extra member', () => holidayPackage([], cn2027, {}, `${JSON.stringify({ schemaVersion: 1, entries: [{ ...spring2027, note: 1 }] })}\n`)],
    ['fractions of a second', () => holidayPackage([spring2027], cn2027, { generatedAt: '2027-01-01T00:00:00.5Z' })],
    ['an impossible instant', () => holidayPackage([spring2027], cn2027, { generatedAt: '2027-02-30T00:00:00Z' })],
    ['holidays-01.json', () => holidayPackage([spring2027], cn2027, { file: 'holidays-01.json' })],
    ['a source on another host', () => holidayPackage([spring2027], cn2027, { sourceUrls: ['https://gov.cn.example.com/'] })],
    ['21 sources', () => holidayPackage([spring2027], cn2027, { sourceUrls: Array(21).fill('https://www.gov.cn/a') })],
    ['a region twice', () => holidayPackage([spring2027], [...cn2027, ...cn2027])],
    ['a year before 2020', () => holidayPackage([spring2027], [{ region: 'CN', years: [2019, 2027] }])],
    ['a manifest with an extra member', async () => ({ ...(await holidayPackage([spring2027], cn2027)), manifest: { ...(await holidayPackage([spring2027], cn2027)).manifest, extra: 1 } })],
    ['a manifest without its file', async () => { const pkg = await holidayPackage([spring2027], cn2027); const { file: _file, ...manifest } = pkg.manifest; return { ...pkg, manifest }; }],
    ['bytes off by one', async () => { const pkg = await holidayPackage([spring2027], cn2027); return { ...pkg, manifest: { ...pkg.manifest, bytes: pkg.manifest.bytes + 1 } }; }],
    ['another digest', async () => { const pkg = await holidayPackage([spring2027], cn2027); return { ...pkg, manifest: { ...pkg.manifest, sha256: '0'.repeat(64) } }; }],
    ['a byte order mark described by the manifest', () => holidayPackage([spring2027], cn2027, {}, `\uFEFF${holidayFileText({ schemaVersion: 1, entries: [spring2027] })}`)],
    ['a byte order mark the manifest does not describe', async () => { const pkg = await holidayPackage([spring2027], cn2027); return { ...pkg, text: `\uFEFF${pkg.text.slice(0, -1)}` }; }],
  ];
  it.each(cases)('refuses %s', async (_name, make) => {
    expect(await refusal(make())).toBe('HOLIDAY_DATA_INVALID');
  });

  it('keeps entries in file order', async () => {
    const entries: HolidayEntry[] = [{ ...spring2027, date: '2027-02-07' }, spring2027];
    const valid = await validateDataPackage(await holidayPackage(entries, cn2027), rules);
    expect((valid.content as HolidayContent).entries.map((entry) => entry.date)).toEqual(['2027-02-07', '2027-02-06']);
  });
});
