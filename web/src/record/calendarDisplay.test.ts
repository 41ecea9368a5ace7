import { describe, expect, it } from 'vitest';
import { normalizeCalendarDisplay } from './calendarDisplay';
import { failure } from './testRecords';

describe('normalizeCalendarDisplay', () => {
  it.each<[string, unknown, unknown, object]>([
    ['null with region CN', null, 'CN', { lunar: false, china: true, france: false, chinaWorkdays: true, franceRegion: 'metropole' }],
    ['a list with region FR', [], 'FR', { lunar: false, china: false, france: true, chinaWorkdays: true, franceRegion: 'metropole' }],
    ['stored switches over the region', { china: false, france: true, lunar: true, chinaWorkdays: false }, 'CN', { lunar: true, china: false, france: true, chinaWorkdays: false, franceRegion: 'metropole' }],
    ['wrong types fall back', { lunar: 'yes', china: 1, franceRegion: 'corse' }, null, { lunar: false, china: false, france: false, chinaWorkdays: true, franceRegion: 'metropole' }],
    ['Alsace-Moselle and the school members', { franceRegion: 'alsace-moselle', franceSchool: false, schoolCalendarIds: ['zone-a', 'corse'] }, null, { lunar: false, china: false, france: false, chinaWorkdays: true, franceRegion: 'alsace-moselle', franceSchool: false, schoolCalendarIds: ['zone-a', 'corse'] }],
  ])('%s', (_case, stored, region, expected) => {
    expect(normalizeCalendarDisplay(stored, region)).toStrictEqual(expected);
  });

  it('reads no inherited member', () => {
    const stored = JSON.parse('{"__proto__": {"lunar": true}}');
    expect(normalizeCalendarDisplay(stored, null).lunar).toBe(false);
  });

  it.each<[string, unknown, string]>([
    ['franceSchool "yes"', { franceSchool: 'yes' }, 'calendarDisplay.franceSchool'],
    ['17 school calendars', { schoolCalendarIds: Array.from({ length: 17 }, (_, i) => `zone-${i}`) }, 'calendarDisplay.schoolCalendarIds'],
    ['a capital letter', { schoolCalendarIds: ['Zone-a'] }, 'calendarDisplay.schoolCalendarIds'],
    ['a repeated id', { schoolCalendarIds: ['zone-a', 'zone-a'] }, 'calendarDisplay.schoolCalendarIds'],
    ['an id of 65 characters', { schoolCalendarIds: ['a'.repeat(65)] }, 'calendarDisplay.schoolCalendarIds'],
    ['not a list', { schoolCalendarIds: 'zone-a' }, 'calendarDisplay.schoolCalendarIds'],
  ])('refuses %s', (_case, stored, field) => {
    expect(failure(() => normalizeCalendarDisplay(stored, 'CN'))).toEqual({ code: 'INVALID_INPUT', field });
  });

  it('accepts 16 school calendars and an id of 64 characters', () => {
    const ids = [...Array.from({ length: 15 }, (_, i) => `zone-${i}`), 'a'.repeat(64)];
    expect(normalizeCalendarDisplay({ schoolCalendarIds: ids }, null).schoolCalendarIds).toEqual(ids);
  });
});
