// The published holiday package, written from the same tables the page annotates with, so the
// two can never disagree: China 2025 and 2026, both French regions 2020 to 2031, compact JSON
// with the entry members in a fixed order and one final line feed. The build writes it with its
// manifest; its size and digest are computed from the text, never typed.
import { dateTextOfDayNumber, dayNumberOfDateText } from '../time/civil';
import { chinaHolidayTable } from './chinaHolidayTable';
import type { HolidayRegion } from './festivals';
import { franceHolidayTable } from './franceHolidays';
import type { HolidayEntry } from './holidayEntry';
import type { HolidayContent, HolidayManifest } from './holidayPackage';

export const publishedHolidayPackage = Object.freeze({
  version: 2026092801,
  generatedAt: '2026-09-28T00:00:00Z',
  file: 'holidays-2026092801.json',
  chinaYears: Object.freeze([2025, 2026]),
  franceYears: Object.freeze([2020, 2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028, 2029, 2030, 2031]),
  /** What the published file is known to hold; the build fails when the tables give otherwise. */
  entryCount: 360,
  bytes: 30_954,
  sourceUrls: Object.freeze([
    'https://www.gov.cn/zhengce/content/202411/content_6986382.htm',
    'https://www.forestry.gov.cn/',
    'https://calendrier.api.gouv.fr/jours-feries/',
  ]),
});

function chinaEntries(year: number): HolidayEntry[] {
  const table = chinaHolidayTable[year];
  const entries: HolidayEntry[] = [];
  for (const range of table.holidays) {
    const last = dayNumberOfDateText(`${year}-${range.through}`);
    for (let day = dayNumberOfDateText(`${year}-${range.from}`); day <= last; day += 1) {
      entries.push({ date: dateTextOfDayNumber(day), region: 'CN', kind: 'holiday', festival: range.festival });
    }
  }
  for (const workday of table.workdays) {
    entries.push({ date: `${year}-${workday.day}`, region: 'CN', kind: 'workday', festival: workday.festival });
  }
  return entries.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
}

function franceEntries(region: HolidayRegion, years: readonly number[]): HolidayEntry[] {
  return Object.entries(franceHolidayTable(region))
    .filter(([date]) => years.includes(Number(date.slice(0, 4))))
    .map(([date, festival]) => ({ date, region, kind: 'holiday', festival }));
}

export function publishedHolidayContent(): HolidayContent {
  const published = publishedHolidayPackage;
  return {
    schemaVersion: 1,
    entries: [
      ...published.chinaYears.flatMap(chinaEntries),
      ...franceEntries('FR-metropole', published.franceYears),
      ...franceEntries('FR-alsace-moselle', published.franceYears),
    ],
  };
}

/** Compact JSON, entry members in the order date, region, kind, festival, and a line feed. */
export function holidayFileText(content: HolidayContent): string {
  const entries = content.entries.map(({ date, region, kind, festival }) => ({ date, region, kind, festival }));
  return `${JSON.stringify({ schemaVersion: content.schemaVersion, entries })}\n`;
}

export function publishedHolidayManifest(bytes: number, sha256: string): HolidayManifest {
  const published = publishedHolidayPackage;
  return {
    schemaVersion: 1,
    version: published.version,
    generatedAt: published.generatedAt,
    coverage: [
      { region: 'CN', years: [...published.chinaYears] },
      { region: 'FR-metropole', years: [...published.franceYears] },
      { region: 'FR-alsace-moselle', years: [...published.franceYears] },
    ],
    sourceUrls: [...published.sourceUrls],
    bytes,
    sha256,
    file: published.file,
  };
}
