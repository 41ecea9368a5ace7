// Calendar layers: the annotations of a 42-day month grid with every layer on, with the lunar
// cache cold (cleared before each grid) and warm; and the checks of a 2 MiB holiday package of
// 10,000 entries (size, SHA-256, JSON and every content rule), as a download or a load does.
import { bench, describe } from 'vitest';
import { dayAnnotations } from '../../web/src/layers/dayAnnotations';
import type { HolidayEntry } from '../../web/src/layers/holidayEntry';
import { noHolidayPackage } from '../../web/src/layers/holidayEntry';
import { holidayPackageRules, type HolidayManifest } from '../../web/src/layers/holidayPackage';
import { defaultLayerSources } from '../../web/src/layers/layerSources';
import { clearLunarCache } from '../../web/src/layers/lunarInfo';
import { utf8Bytes } from '../../web/src/layers/packageBytes';
import { sha256Hex } from '../../web/src/digest/sha256';
import { validateDataPackage } from '../../web/src/layers/validateDataPackage';
import type { CalendarDisplay } from '../../web/src/record/calendarDisplay';

const display: CalendarDisplay = { lunar: true, china: true, france: true, chinaWorkdays: true, franceRegion: 'alsace-moselle' };
// The grid of February 2026: Monday 2026-01-26 to Sunday 2026-03-08.
const grid = Array.from({ length: 42 }, (_, i) => new Date(Date.UTC(2026, 0, 26 + i)).toISOString().slice(0, 10));

function annotateGrid(): void {
  for (const date of grid) dayAnnotations(date, display, noHolidayPackage);
}

describe('annotations of a 42-day month grid', () => {
  bench('cold lunar cache', () => {
    clearLunarCache();
    annotateGrid();
  });
  bench('warm lunar cache', annotateGrid, { setup: annotateGrid });
});

const PACKAGE_BYTES = 2_097_152;
const ENTRIES = 10_000;
const festivals = ['newYear', 'spring', 'labour', 'national'] as const;

function largePackageText(): { text: string; years: number[] } {
  const entries: HolidayEntry[] = [];
  const start = Date.UTC(2020, 0, 1);
  for (let i = 0; i < ENTRIES; i += 1) {
    const date = new Date(start + Math.floor(i / 2) * 86_400_000).toISOString().slice(0, 10);
    entries.push({ date, region: 'CN', kind: 'holiday', festival: festivals[i % 2 === 0 ? 0 : 1 + (i % 3)] });
  }
  const years = [...new Set(entries.map((entry) => Number(entry.date.slice(0, 4))))];
  const json = JSON.stringify({ schemaVersion: 1, entries }, null, 2);
  const text = `${json}${' '.repeat(PACKAGE_BYTES - utf8Bytes(json).byteLength - 1)}\n`;
  return { text, years };
}

const { text, years } = largePackageText();
const rules = holidayPackageRules(defaultLayerSources.holidaySourceHosts);
let manifest: HolidayManifest | null = null;

describe('package checks', () => {
  bench(
    'validate a 2 MiB package of 10,000 entries',
    async () => {
      await validateDataPackage({ manifest, text }, rules);
    },
    {
      async setup() {
        manifest ??= {
          schemaVersion: 1,
          version: 2027010101,
          generatedAt: '2027-01-01T00:00:00Z',
          coverage: [{ region: 'CN', years }],
          sourceUrls: ['https://www.gov.cn/zhengce/'],
          bytes: utf8Bytes(text).byteLength,
          sha256: await sha256Hex(utf8Bytes(text)),
          file: 'holidays-2027010101.json',
        };
      },
      iterations: 20,
      time: 0,
    },
  );
});
