import { describe, expect, test } from 'vitest';
import {
  parseCalendarSets,
  parseExperienceBackupSettings,
  parseExperienceViewSettings,
  parseSavedFilter,
  parseSavedQueries,
  parseTimeBudgets,
} from './experienceSettings';

const ID = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
const ID2 = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
const display = { lunar: true, china: false, france: true, chinaWorkdays: true, franceRegion: 'metropole' };

function refusal(run: () => unknown): { code: string; field?: string } {
  try {
    run();
  } catch (error) {
    const { code, field } = error as { code: string; field?: string };
    return { code, field };
  }
  throw new Error('expected a refusal');
}

const texts = (count: number, length = 1) => Array.from({ length: count }, (_, index) => `${index}`.padEnd(length, 'x'));
const FILTER = 'experience.filter';
const VIEW = 'experience.experienceView';

describe('parseSavedFilter', () => {
  test('present members in a fixed order', () => {
    const filter = parseSavedFilter({ text: '牙', relativeDate: 'thisWeek', dateMode: 'range', tags: ['家'], kinds: ['task'] });
    expect(Object.keys(filter)).toEqual(['kinds', 'tags', 'dateMode', 'relativeDate', 'text']);
  });

  test.each([
    [{ kinds: ['task', 'note', 'event', 'milestone'], statuses: ['active', 'completed', 'archived'], tags: texts(20, 40), text: 'x'.repeat(500) }],
    [{ dateMode: 'range', startDate: '2026-01-01', endDateExclusive: '2026-01-02' }],
    [{ dateMode: 'overdue' }],
    [{}],
  ])('%j passes', (value) => {
    expect(parseSavedFilter(value)).toEqual(value);
  });

  test.each([
    ['five kinds', { kinds: ['task', 'note', 'event', 'milestone', 'task'] }, 'INVALID_INPUT'],
    ['a repeated kind', { kinds: ['task', 'task'] }, 'INVALID_INPUT'],
    ['an unknown status', { statuses: ['done'] }, 'INVALID_INPUT'],
    ['21 tags', { tags: texts(21) }, 'INVALID_INPUT'],
    ['a tag of 41', { tags: ['x'.repeat(41)] }, 'INVALID_INPUT'],
    ['a text of 501', { text: 'x'.repeat(501) }, 'INVALID_INPUT'],
    ['a text with NUL', { text: 'a\u0000' }, 'INVALID_INPUT'],
    ['a lone surrogate', { text: '\ud800' }, 'INVALID_INPUT'],
    ['range with a relative date and a start', { dateMode: 'range', relativeDate: 'thisWeek', startDate: '2026-01-01' }, 'INVALID_INPUT'],
    ['range with one date', { dateMode: 'range', startDate: '2026-01-01' }, 'INVALID_INPUT'],
    ['range ending where it starts', { dateMode: 'range', startDate: '2026-01-01', endDateExclusive: '2026-01-01' }, 'INVALID_INPUT'],
    ['overdue with a relative date', { dateMode: 'overdue', relativeDate: 'thisMonth' }, 'INVALID_INPUT'],
    ['a date without a mode', { startDate: '2026-01-01' }, 'INVALID_INPUT'],
    ['a date that does not exist', { dateMode: 'range', startDate: '2026-02-30', endDateExclusive: '2026-03-02' }, 'INVALID_DATE'],
    ['an extra member', { sort: 'title' }, 'INVALID_INPUT'],
  ])('%s is refused', (_name, value, code) => {
    expect(refusal(() => parseSavedFilter(value))).toEqual({ code, field: FILTER });
  });
});

describe('parseExperienceViewSettings', () => {
  const scroll = (count: number) => Array.from({ length: count }, (_, index) => ({ key: `k${index}`, top: index, left: 0 }));

  test('version first, then the present members in a fixed order', () => {
    const view = parseExperienceViewSettings({ filter: {}, date: '2026-05-01', route: 'notes', fontScale: '1.25', version: 1 });
    expect(Object.keys(view)).toEqual(['version', 'fontScale', 'route', 'date', 'filter']);
  });

  test.each([
    [{ version: 1, scroll: scroll(20) }],
    [{ version: 1, scroll: [{ key: 'x'.repeat(100), top: 100_000_000, left: 100_000_000 }] }],
    [{ version: 1, selection: { sourceIds: texts(50, 500) } }],
    [{ version: 1, theme: 'dark', density: 'compact', fontScale: '2', route: 'search', view: 'agenda', date: '9999-12-31' }],
  ])('%#: passes', (value) => {
    expect(parseExperienceViewSettings(value)).toEqual(value);
  });

  test.each([
    ['version 2', { version: 2 }, 'INVALID_INPUT', VIEW],
    ['no version', {}, 'INVALID_INPUT', VIEW],
    ['a numeric font scale', { version: 1, fontScale: 1.25 }, 'INVALID_INPUT', VIEW],
    ['the tasks route', { version: 1, route: 'tasks' }, 'INVALID_INPUT', VIEW],
    ['a day view', { version: 1, view: 'day' }, 'INVALID_INPUT', VIEW],
    ['21 scroll entries', { version: 1, scroll: scroll(21) }, 'INVALID_INPUT', VIEW],
    ['two scroll entries of one key', { version: 1, scroll: [{ key: 'a', top: 1, left: 0 }, { key: 'a', top: 2, left: 0 }] }, 'INVALID_INPUT', VIEW],
    ['a scroll key of 101', { version: 1, scroll: [{ key: 'x'.repeat(101), top: 0, left: 0 }] }, 'INVALID_INPUT', VIEW],
    ['a scroll offset above 100,000,000', { version: 1, scroll: [{ key: 'a', top: 100_000_001, left: 0 }] }, 'INVALID_INPUT', VIEW],
    ['a negative scroll offset', { version: 1, scroll: [{ key: 'a', top: 0, left: -1 }] }, 'INVALID_INPUT', VIEW],
    ['51 selected sources', { version: 1, selection: { sourceIds: texts(51) } }, 'INVALID_INPUT', VIEW],
    ['a source of 501', { version: 1, selection: { sourceIds: ['x'.repeat(501)] } }, 'INVALID_INPUT', VIEW],
    ['a date that does not exist', { version: 1, date: '2026-13-01' }, 'INVALID_DATE', VIEW],
    ['a filter that fails', { version: 1, filter: { dateMode: 'overdue', relativeDate: 'thisWeek' } }, 'INVALID_INPUT', FILTER],
  ])('%s is refused', (_name, value, code, field) => {
    expect(refusal(() => parseExperienceViewSettings(value))).toEqual({ code, field });
  });
});

describe('the versioned namespaces', () => {
  const set = (id = ID) => ({ id, name: 'x'.repeat(80), sourceIds: ['google:primary'], calendarDisplay: display, density: 'compact' });
  const query = (id: string) => ({ id, name: '本周', typedFilter: { kinds: ['task'] } });
  const budget = (changes: object = {}) => ({ id: ID, name: '学习', targetMinutes: 10_080, weekStartsOn: 6, timeZone: 'Europe/Paris', tagFilter: [], ...changes });

  test('an upper-case id passes and is answered lower-cased', () => {
    expect(parseCalendarSets({ version: 1, items: [set(ID.toUpperCase())] }).items[0].id).toBe(ID);
  });

  test('20 calendar sets and 30 queries and budgets pass; one more fails', () => {
    const ids = (count: number) => Array.from({ length: count }, (_, index) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`);
    expect(parseCalendarSets({ version: 1, items: ids(20).map(set) }).items).toHaveLength(20);
    expect(refusal(() => parseCalendarSets({ version: 1, items: ids(21).map(set) }))).toEqual({ code: 'INVALID_INPUT', field: 'experience' });
    expect(parseSavedQueries({ version: 1, items: ids(30).map(query) }).items).toHaveLength(30);
    expect(refusal(() => parseSavedQueries({ version: 1, items: ids(31).map(query) }))).toEqual({ code: 'INVALID_INPUT', field: 'experience' });
    expect(parseTimeBudgets({ version: 1, items: ids(30).map((id) => budget({ id })) }).items).toHaveLength(30);
    expect(refusal(() => parseTimeBudgets({ version: 1, items: ids(31).map((id) => budget({ id })) }))).toEqual({ code: 'INVALID_INPUT', field: 'experience' });
  });

  test.each([
    ['two sets of one id', () => parseCalendarSets({ version: 1, items: [set(), set(ID.toUpperCase())] }), 'INVALID_INPUT', 'experience'],
    ['a set id that is no UUID', () => parseCalendarSets({ version: 1, items: [set('x')] }), 'INVALID_UUID', 'id'],
    ['a set name of 81', () => parseCalendarSets({ version: 1, items: [{ ...set(), name: 'x'.repeat(81) }] }), 'INVALID_INPUT', 'experience'],
    ['a set display that fails', () => parseCalendarSets({ version: 1, items: [{ ...set(), calendarDisplay: {} }] }), 'INVALID_INPUT', 'experience.calendarDisplay'],
    ['a set without density', () => parseCalendarSets({ version: 1, items: [{ ...set(), density: undefined }] }), 'INVALID_INPUT', 'experience'],
    ['version 2', () => parseSavedQueries({ version: 2, items: [] }), 'INVALID_INPUT', 'experience'],
    ['a query filter that fails', () => parseSavedQueries({ version: 1, items: [{ ...query(ID), typedFilter: { text: 1 } }] }), 'INVALID_INPUT', FILTER],
    ['a budget of 0 minutes', () => parseTimeBudgets({ version: 1, items: [budget({ targetMinutes: 0 })] }), 'INVALID_INPUT', 'experience'],
    ['a budget of 10,081 minutes', () => parseTimeBudgets({ version: 1, items: [budget({ targetMinutes: 10_081 })] }), 'INVALID_INPUT', 'experience'],
    ['a budget week start of 7', () => parseTimeBudgets({ version: 1, items: [budget({ weekStartsOn: 7 })] }), 'INVALID_INPUT', 'experience'],
    ['a budget zone that does not exist', () => parseTimeBudgets({ version: 1, items: [budget({ timeZone: 'Nowhere/City' })] }), 'INVALID_TIME_ZONE', 'timeZone'],
    ['21 budget tags', () => parseTimeBudgets({ version: 1, items: [budget({ tagFilter: texts(21) })] }), 'INVALID_INPUT', 'experience'],
    ['an unknown namespace', () => parseExperienceBackupSettings({ drafts: { version: 1, items: [] } }), 'INVALID_INPUT', 'experience'],
  ])('%s is refused', (_name, run, code, field) => {
    expect(refusal(run)).toEqual({ code, field });
  });

  test('the experience settings keep their namespaces in a fixed order', () => {
    const settings = parseExperienceBackupSettings({
      budgets: { version: 1, items: [budget()] },
      experienceView: { version: 1 },
      savedQueries: { version: 1, items: [query(ID2)] },
    });
    expect(Object.keys(settings)).toEqual(['experienceView', 'savedQueries', 'budgets']);
    expect(Object.keys(settings.budgets?.items[0] ?? {})).toEqual(['id', 'name', 'targetMinutes', 'weekStartsOn', 'timeZone', 'tagFilter']);
  });
});
