import { describe, expect, test } from 'vitest';
import type { Record } from '../../../record';
import { eventRecord } from '../../../record/testRecords';
import { importDefaultDates, importListDate, importPreviewOptions, importRangeReady } from './calendarImportPlan';

describe('calendar import card rules', () => {
  test.each([
    ['2026-12-18', '2025-12-18', '2028-12-18'],
    ['2028-02-29', '2027-02-28', '2030-02-28'],
  ])('defaults around %s', (today, from, through) => {
    expect(importDefaultDates(today)).toEqual({ from, through });
  });

  test.each([
    ['2026-01-01', '2026-01-01', true],
    ['2026-01-02', '2026-01-01', false],
    ['', '2026-01-01', false],
    ['2026-02-30', '2026-03-01', false],
  ])('range %s to %s ready: %s', (from, through, ready) => {
    expect(importRangeReady(from, through)).toBe(ready);
  });

  const base = { from: '2026-01-01', through: '2026-12-31', timeZone: 'Asia/Shanghai', untitled: '未命名日程' };
  test('options follow the switch and the expansion', () => {
    const range = { startDate: '2026-01-01', endDateExclusive: '2027-01-01' };
    expect(importPreviewOptions({ ...base, filter: false, expand: false })).toEqual({ timeZone: 'Asia/Shanghai', untitled: '未命名日程' });
    expect(importPreviewOptions({ ...base, filter: true, expand: false })).toEqual({ timeZone: 'Asia/Shanghai', untitled: '未命名日程', ...range });
    expect(importPreviewOptions({ ...base, filter: false, expand: true })).toEqual({ timeZone: 'Asia/Shanghai', untitled: '未命名日程', recurrenceRange: range });
  });

  test('a timed event is listed under its date in the user zone, not the UTC date', () => {
    const late = eventRecord({ schedule: { kind: 'timed', start: '2026-03-01T17:30:00Z', end: '2026-03-01T18:30:00Z', timeZone: 'UTC' } }) as unknown as Record;
    expect(importListDate(late, 'Asia/Shanghai')).toBe('2026-03-02');
    expect(importListDate(late, 'America/New_York')).toBe('2026-03-01');
    const allDay = eventRecord({ schedule: { kind: 'allDay', startDate: '2026-05-01', endDateExclusive: '2026-05-02' } }) as unknown as Record;
    expect(importListDate(allDay, 'Pacific/Kiritimati')).toBe('2026-05-01');
  });
});
