import { beforeEach, describe, expect, it } from 'vitest';
import type { CalendarDisplay } from '../record/calendarDisplay';
import { dayAnnotations, layerGaps, type LayerAnnotation } from './dayAnnotations';
import type { HolidayEntry, HolidayPackageReader } from './holidayEntry';
import { noHolidayPackage } from './holidayEntry';
import { annotationLabel, layerDescription, lunarDateLabel } from './layerLabels';
import { clearLunarCache, lunarCacheHas, lunarCacheSize, lunarInfo } from './lunarInfo';

const off: CalendarDisplay = { lunar: false, china: false, france: false, chinaWorkdays: false, franceRegion: 'metropole' };
const display = (changes: Partial<CalendarDisplay>): CalendarDisplay => ({ ...off, ...changes });
const cn = (kind: LayerAnnotation['kind'], festival: LayerAnnotation['festival']): LayerAnnotation => ({ region: 'CN', kind, festival });
const fr = (festival: LayerAnnotation['festival']): LayerAnnotation => ({ region: 'FR', kind: 'holiday', festival });

function packageReader(coverage: [string, number][], entries: HolidayEntry[]): HolidayPackageReader {
  return {
    covers: (region, year) => coverage.some(([r, y]) => r === region && y === year),
    query: (region, date) => entries.filter((entry) => entry.region === region && entry.date === date),
  };
}

describe('dayAnnotations', () => {
  const cases: [string, string, Partial<CalendarDisplay>, LayerAnnotation[], object | null][] = [
    ['lunar new year', '2026-02-17', { lunar: true, china: true }, [cn('festival', 'spring'), cn('holiday', 'spring')], { year: 2026, month: 1, day: 1, leap: false }],
    ['new year eve on the 29th', '2026-02-16', { china: true }, [cn('festival', 'eve'), cn('holiday', 'spring')], null],
    ['lunar without festivals', '2026-02-17', { lunar: true }, [], { year: 2026, month: 1, day: 1, leap: false }],
    ['national day twice', '2026-10-01', { china: true }, [cn('festival', 'national'), cn('holiday', 'national')], null],
    ['leap month, no lunar festival, qingming term', '2023-04-05', { lunar: true, china: true }, [cn('festival', 'qingming')], { year: 2023, month: 2, day: 15, leap: true }],
    ['ascension on labour day', '2008-05-01', { france: true }, [fr('ascension'), fr('labour')], null],
    ['labour day alone', '2024-05-01', { france: true }, [fr('labour')], null],
    ['ascension in alsace too', '2008-05-01', { france: true, franceRegion: 'alsace-moselle' }, [fr('ascension'), fr('labour')], null],
    ['good friday in alsace only', '2026-04-03', { france: true, franceRegion: 'alsace-moselle' }, [fr('goodFriday')], null],
    ['no good friday in metropole', '2026-04-03', { france: true }, [], null],
    ['no 2027 table', '2027-01-04', { china: true, chinaWorkdays: true }, [], null],
    ['adjusted working day shown', '2026-01-04', { china: true, chinaWorkdays: true }, [cn('workday', 'newYear')], null],
    ['adjusted working day hidden', '2026-01-04', { china: true }, [], null],
    ['outside the lunar years', '1900-10-01', { lunar: true, china: true }, [], null],
  ];
  it.each(cases)('%s (%s)', (_name, date, switches, annotations, lunar) => {
    const layers = dayAnnotations(date, display(switches), noHolidayPackage);
    expect(layers.annotations).toEqual(annotations);
    expect(layers.lunar).toEqual(lunar);
  });

  it('gives a 2027 gap for China and none for a table year', () => {
    expect(layerGaps(2027, display({ china: true, chinaWorkdays: true }), noHolidayPackage)).toEqual(['chinaMissing']);
    expect(layerGaps(2026, display({ china: true }), noHolidayPackage)).toEqual([]);
    expect(layerGaps(1900, display({ lunar: true }), noHolidayPackage)).toEqual(['lunarRange']);
    expect(layerGaps(2101, display({ china: true, france: true }), noHolidayPackage)).toEqual(['lunarRange', 'chinaMissing', 'franceMissing']);
    expect(layerGaps(2032, display({ france: true }), noHolidayPackage)).toEqual(['franceMissing']);
  });

  it('lets a covering package answer instead of the tables, and only for what it covers', () => {
    const reader = packageReader(
      [['CN', 2027], ['FR-metropole', 2032]],
      [
        { date: '2027-02-06', region: 'CN', kind: 'holiday', festival: 'spring' },
        { date: '2027-02-21', region: 'CN', kind: 'workday', festival: 'spring' },
        { date: '2032-05-01', region: 'FR-metropole', kind: 'holiday', festival: 'labour' },
        { date: '2032-05-01', region: 'FR-metropole', kind: 'holiday', festival: 'victory' },
      ],
    );
    const both = display({ china: true, france: true, chinaWorkdays: true });
    expect(dayAnnotations('2027-02-06', both, reader).annotations).toEqual([cn('festival', 'spring'), cn('holiday', 'spring')]);
    expect(dayAnnotations('2027-02-21', both, reader).annotations).toEqual([cn('workday', 'spring')]);
    expect(dayAnnotations('2027-02-21', display({ china: true }), reader).annotations).toEqual([]);
    expect(dayAnnotations('2032-05-01', display({ france: true }), reader).annotations).toEqual([fr('labour'), fr('victory')]);
    expect(layerGaps(2027, both, reader)).toEqual([]);
    expect(layerGaps(2032, both, reader)).toEqual(['chinaMissing']);
    expect(layerGaps(2032, display({ france: true, franceRegion: 'alsace-moselle' }), reader)).toEqual(['franceMissing']);
    // A covered year has no merging with the tables: 2026 from the table stays, covered 2027 lacks 2027-10-01.
    expect(dayAnnotations('2027-10-01', both, reader).annotations).toEqual([cn('festival', 'national')]);
  });

  it('refuses a text that is not a calendar date', () => {
    expect(() => dayAnnotations('2026-02-30', display({ china: true }), noHolidayPackage)).toThrow('INVALID_DATE');
    expect(() => lunarInfo('2026-2-3')).toThrow('INVALID_DATE');
  });
});

describe('lunarInfo', () => {
  beforeEach(() => clearLunarCache());

  it('finds the eve on the 30th as well as the 29th', () => {
    expect(lunarInfo('2024-02-09')).toMatchObject({ lunar: { month: 12, day: 30 }, festivals: ['eve'] });
    expect(lunarInfo('2024-02-08').festivals).toEqual([]);
  });

  it('answers the last supported day without a festival and nothing after it', () => {
    expect(lunarInfo('2100-12-31').lunar).not.toBeNull();
    expect(lunarInfo('2101-01-01')).toEqual({ lunar: null, festivals: [] });
    expect(lunarInfo('1901-01-01').lunar).toEqual({ year: 1900, month: 11, day: 11, leap: false });
  });

  it('drops the oldest date when the 513th arrives and computes it again the same', () => {
    const first = lunarInfo('2020-01-01');
    for (let day = 1; day < lunarCacheSize; day += 1) lunarInfo(new Date(Date.UTC(2020, 0, 1 + day)).toISOString().slice(0, 10));
    expect(lunarCacheHas('2020-01-01')).toBe(true);
    lunarInfo('2030-01-01');
    expect(lunarCacheHas('2020-01-01')).toBe(false);
    expect(lunarCacheHas('2020-01-02')).toBe(true);
    const again = lunarInfo('2020-01-01');
    expect(again).not.toBe(first);
    expect(again).toEqual(first);
  });

  it('does not cache years outside the range', () => {
    lunarInfo('1900-06-01');
    expect(lunarCacheHas('1900-06-01')).toBe(false);
  });
});

describe('layer labels', () => {
  it('reads lunar dates short and long', () => {
    expect(lunarDateLabel({ year: 2026, month: 1, day: 1, leap: false }, 'short')).toBe('正月');
    expect(lunarDateLabel({ year: 2026, month: 1, day: 1, leap: false }, 'long')).toBe('2026年正月初一');
    expect(lunarDateLabel({ year: 2023, month: 2, day: 1, leap: true }, 'short')).toBe('闰二月');
    expect(lunarDateLabel({ year: 2023, month: 2, day: 15, leap: true }, 'long')).toBe('2023年闰二月十五');
    expect(lunarDateLabel({ year: 2025, month: 12, day: 21, leap: false }, 'short')).toBe('廿一');
    expect(lunarDateLabel({ year: 2025, month: 11, day: 30, leap: false }, 'long')).toBe('2025年冬月三十');
  });

  it('names each annotation kind', () => {
    expect(annotationLabel(cn('workday', 'newYear'))).toBe('元旦调休上班');
    expect(annotationLabel(cn('festival', 'spring'))).toBe('春节（节日）');
    expect(annotationLabel(cn('holiday', 'nationalMidAutumn'))).toBe('国庆／中秋假期');
    expect(annotationLabel(fr('whitMonday'))).toBe('圣灵降临节星期一（公共假日）');
  });

  it('joins the parts of a spoken description and drops empty ones', () => {
    const layers = dayAnnotations('2026-02-17', display({ lunar: true, china: true }), noHolidayPackage);
    expect(layerDescription(layers.lunar, layers.annotations, '')).toBe('2026年正月初一，中国 春节（节日），中国 春节假期');
    expect(layerDescription(null, [], '')).toBe('');
    expect(layerDescription(null, [fr('labour')], '学校')).toBe('法国 劳动节（公共假日），学校');
  });
});
