import { describe, expect, it } from 'vitest';
import type { CalendarDisplay } from '../record/calendarDisplay';
import { dayLayerLabel, holidayDataStore, layerGaps, schoolDataStore, schoolDayText } from './pageLayers';

const display: CalendarDisplay = {
  lunar: true,
  china: false,
  france: true,
  chinaWorkdays: false,
  franceRegion: 'metropole',
  franceSchool: true,
  schoolCalendarIds: ['paris'],
};

describe('the page layers', () => {
  it('start without a download host, on the built-in tables and school package', async () => {
    await holidayDataStore.initialize();
    await schoolDataStore.initialize();
    expect(holidayDataStore.updatesOffered).toBe(false);
    expect(holidayDataStore.getSnapshot()).toEqual({ phase: 'idle', manifest: null });
    expect(schoolDataStore.getSnapshot()).toMatchObject({ phase: 'idle', error: null });
    expect(layerGaps(2027, { ...display, china: true })).toEqual(['chinaMissing']);
  });

  it('speak the lunar date, the holidays and the school marks of a date', () => {
    expect(dayLayerLabel('2026-12-25', display)).toBe('2026年冬月十七，法国 圣诞节（公共假日），圣诞假期，假期中，巴黎');
    expect(schoolDayText('2026-12-25', { ...display, franceSchool: false })).toBe('');
    expect(dayLayerLabel('2026-12-25', { ...display, lunar: false, france: false, franceSchool: false })).toBe('');
  });
});
