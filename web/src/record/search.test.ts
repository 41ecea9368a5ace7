import { describe, expect, it } from 'vitest';
import { compareInstants } from '../time/instantOrder';
import type { Record } from './recordTypes';
import { validateRecord } from './record';
import { searchRecords, type SearchQuery } from './search';
import { foldSearchText } from './searchText';
import { eventRecord } from './testRecords';

function record(n: number, changes: object = {}): Record {
  return validateRecord(eventRecord({ id: `00000000-0000-4000-8000-00000000000${n}`, title: `r${n}`, ...changes }));
}

const records = [
  record(1, { title: 'Café du matin', updatedAt: '2026-01-01T00:00:00Z', tags: ['工作'] }),
  record(2, { body: 'CAFÉ noir', updatedAt: '2026-01-01T00:00:00.5Z' }),
  record(3, { location: 'ｃａｆｅ', updatedAt: '2026-01-02T00:00:00Z', kind: 'task', schedule: { kind: 'none' }, google: { enabled: false, includeBody: false, includeLocation: false } }),
  record(4, { title: 'tea', tags: ['工作', 'team'], deletedAt: '2026-01-03T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z' }),
  record(5, { title: 'cafe crème', links: ['https://example.com/bar'], updatedAt: '2026-01-01T00:00:00Z', status: 'archived' }),
];

const ids = (found: Record[]) => found.map((found) => Number(found.id.slice(-1)));

describe('foldSearchText', () => {
  it.each([
    ['Café', 'cafe'],
    ['CAFÉ', 'cafe'],
    ['ＣＡＦＥ', 'cafe'],
    ['İstanbul', 'istanbul'],
    ['ﬁle', 'file'],
    ['会议', '会议'],
  ])('%s folds to %s', (text, folded) => {
    expect(foldSearchText(text)).toBe(folded);
  });
});

describe('compareInstants', () => {
  it('compares instants, not their texts', () => {
    expect(compareInstants('2026-01-01T00:00:00.5Z', '2026-01-01T00:00:00Z')).toBe(1);
    expect(compareInstants('2026-01-01T08:00:00+08:00', '2026-01-01T00:00:00.000Z')).toBe(0);
  });
});

describe('searchRecords', () => {
  it.each<[string, SearchQuery, number[]]>([
    ['Café finds cafe, CAFÉ and full-width letters; latest first, then by id', { query: 'Café' }, [3, 2, 1, 5]],
    ['two words must both occur', { query: 'cafe  matin' }, [1]],
    ['a term does not span two members', { query: 'crème\nhttps' }, [5]],
    ['a query of spaces matches everything outside the trash', { query: '   ' }, [3, 2, 1, 5]],
    ['links are searched', { query: 'example.com' }, [5]],
    ['"only" returns the trash', { deleted: 'only' }, [4]],
    ['any other deleted value keeps both', { deleted: 'all' }, [3, 2, 1, 4, 5]],
    ['kinds', { kinds: ['task'] }, [3]],
    ['statuses', { statuses: ['archived'], query: 'cafe' }, [5]],
    ['every tag must be present', { tags: ['工作', 'team'], deleted: 'all' }, [4]],
    ['tags match exactly', { tags: ['工'] }, []],
  ])('%s', (_case, query, expected) => {
    expect(ids(searchRecords(records, query))).toEqual(expected);
  });
});

describe('searchRecords over records that change', () => {
  it('reads a record that is not frozen anew each time, and a frozen one once', () => {
    const open = { ...record(1, { title: 'before' }) };
    expect(ids(searchRecords([open], { query: 'before' }))).toEqual([1]);
    open.title = 'after';
    expect(ids(searchRecords([open], { query: 'after' }))).toEqual([1]);
    const frozen = Object.freeze({ ...record(2, { title: 'kept' }), tags: Object.freeze([]) as never, links: Object.freeze([]) as never });
    expect(ids(searchRecords([frozen], { query: 'kept' }))).toEqual([2]);
    expect(ids(searchRecords([frozen], { query: 'kept' }))).toEqual([2]);
  });
});

