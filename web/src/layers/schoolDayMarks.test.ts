import { describe, expect, it } from 'vitest';
import { schoolCoverageFor, schoolDayMarks } from './schoolDayMarks';
import { schoolLocationName, schoolLocationNames, schoolMarkLabel } from './schoolLabels';
import type { SchoolContent, SchoolCoverage } from './schoolPackage';
import { builtInSchoolContent, builtInSchoolManifest } from './schoolPublication';

const content = builtInSchoolContent();
const coverage = builtInSchoolManifest(1, '').coverage;
const marks = (date: string, selected: string[], data: SchoolContent = content, cover: readonly SchoolCoverage[] = coverage) =>
  schoolDayMarks(date, selected, data, cover);

describe('schoolDayMarks', () => {
  it('merges two locations of one break in mapping order', () => {
    const day = marks('2026-12-25', ['paris', 'creteil']);
    expect(day.missingCoverage).toEqual([]);
    expect(day.annotations).toHaveLength(1);
    expect(day.annotations[0]).toMatchObject({ kind: 'break', scopeIds: ['creteil', 'paris'], nameKey: 'schoolHolidays.names.christmas' });
    expect(schoolMarkLabel(day.annotations[0])).toBe('圣诞假期，假期中，克雷泰伊、巴黎');
  });

  it('gives one mark for equal dates in two zones and two for different dates', () => {
    expect(marks('2026-12-19', ['zone-a', 'zone-b']).annotations).toEqual([
      expect.objectContaining({ kind: 'start', scopeIds: ['zone-a', 'zone-b'], id: 'christmas:2026-2027:2026-12-19:2027-01-04::students:start' }),
    ]);
    const winter = marks('2027-02-20', ['zone-a', 'zone-b']).annotations;
    expect(winter.map((mark) => [mark.kind, mark.scopeIds])).toEqual([
      ['break', ['zone-a']],
      ['start', ['zone-b']],
    ]);
  });

  const kinds: [string, string, string[]][] = [
    ['departure day', '2026-10-17', ['start']],
    ['inside the break', '2026-10-25', ['break']],
    ['return day', '2026-11-02', ['return']],
    ['the day after the return', '2026-11-03', []],
    ['a one-day closure', '2027-05-07', ['closure']],
    ['a summer break without return', '2027-07-03', ['start']],
    ['the day after it', '2027-07-04', []],
  ];
  it.each(kinds)('marks the %s', (_name, date, expected) => {
    expect(marks(date, ['zone-a']).annotations.map((mark) => mark.kind)).toEqual(expected);
  });

  it('lists selected locations without complete coverage, in selection order', () => {
    expect(marks('2026-12-25', ['nouvelle-caledonie', 'lyon', 'lyon', 'atlantis']).missingCoverage).toEqual(['nouvelle-caledonie', 'atlantis']);
    expect(marks('2026-08-31', ['lyon']).missingCoverage).toEqual(['lyon']);
    expect(marks('2027-07-04', ['lyon']).missingCoverage).toEqual(['lyon']);
    const partial = coverage.map((item) => (item.calendarId === 'zone-c' ? { ...item, status: 'partial' as const } : item));
    const day = marks('2026-12-25', ['paris', 'lyon'], content, partial);
    expect(day.missingCoverage).toEqual(['paris']);
    expect(day.annotations.map((mark) => mark.scopeIds)).toEqual([['lyon', 'paris']]);
  });

  it('refuses a date that is not a canonical calendar date', () => {
    for (const date of ['2026-12-25T10:00', '2026-02-30', '2026-1-05']) {
      expect(() => marks(date, ['paris'])).toThrow('SCHOOL_DATE_INVALID');
    }
  });

  it('finds the coverage of the calendars the selection maps to', () => {
    expect(schoolCoverageFor(['paris', 'creteil'], '2026-2027', content, coverage).map((item) => item.calendarId)).toEqual(['zone-c']);
    expect(schoolCoverageFor(['guyane'], '2026-2027', content, coverage)).toEqual([]);
  });

  it('names known and unknown locations', () => {
    expect(schoolLocationName('nancy-metz')).toBe('南锡—梅斯');
    expect(schoolLocationName('atlantis')).toBe('atlantis（暂不可用）');
    expect(schoolLocationNames(['zone-a', 'saint-pierre-et-miquelon'])).toBe('A 区、圣皮埃尔和密克隆');
  });
});
