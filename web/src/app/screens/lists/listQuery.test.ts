import { describe, expect, it } from 'vitest';
import { searchRecords, validateRecord, type Record } from '../../../record';
import { eventRecord } from '../../../record/testRecords';
import type { ListFilterValues } from '../../continuity/listFilters';
import { listSearchQuery, searchIdle, tagChoices } from './listQuery';

const idle: ListFilterValues = { query: '', kind: 'all', tag: '', status: 'active' };

function record(n: number, changes: { [member: string]: unknown }): Record {
  const id = `20000000-0000-4000-8000-${String(n).padStart(12, '0')}`;
  const updatedAt = `2026-01-01T00:${String(Math.floor(n / 60) % 60).padStart(2, '0')}:${String(n % 60).padStart(2, '0')}Z`;
  return validateRecord(eventRecord({ id, updatedAt, google: { enabled: false, includeBody: false, includeLocation: false }, schedule: { kind: 'none' }, ...changes }));
}

const records = [
  record(1, { kind: 'note', body: 'un cafe noir', tags: ['b'] }),
  record(2, { kind: 'note', title: 'CAFÉ', tags: ['a'] }),
  record(3, { kind: 'task', status: 'completed', title: 'done' }),
  record(4, { kind: 'task', title: 'open task', tags: ['a'] }),
  record(5, { kind: 'note', status: 'archived', title: 'old' }),
  record(6, { kind: 'note', deletedAt: '2026-02-01T00:00:00Z', tags: ['z'] }),
  record(7, { kind: 'event', schedule: eventRecord().schedule, deletedAt: '2026-02-01T00:00:00Z', status: 'archived', title: 'gone' }),
];
const ids = (found: Record[]) => found.map((item) => Number(item.id.slice(-2)));

describe('list requests', () => {
  it.each([
    ['notes', idle, [2, 1]],
    ['tasks', idle, [4]],
    ['tasks', { ...idle, status: 'completed' as const }, [3]],
    ['search', idle, [4, 3, 2, 1]],
    ['search', { ...idle, query: 'café' }, [2, 1]],
    ['search', { ...idle, query: 'noir  UN' }, [1]],
    ['search', { ...idle, status: 'all' as const, kind: 'note' as const }, [5, 2, 1]],
    ['search', { ...idle, tag: 'a' }, [4, 2]],
    ['trash', { query: 'zzz', kind: 'task' as const, tag: 'a', status: 'completed' as const }, [7, 6]],
  ] as const)('%s with %j', (mode, filters, expected) => {
    expect(ids(searchRecords(records, listSearchQuery(mode, filters)))).toEqual(expected);
  });

  it('tags come from records outside the trash, in code-unit order; idle needs no query and no filter', () => {
    expect(tagChoices(records)).toEqual(['a', 'b']);
    expect([searchIdle('search', idle), searchIdle('search', { ...idle, query: ' x' }), searchIdle('notes', idle), searchIdle('search', { ...idle, tag: 'a' })]).toEqual([true, false, false, false]);
  });
});
