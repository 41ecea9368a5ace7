import { describe, expect, it } from 'vitest';
import { allDay, onDate, testRecord, timed } from '../../../occurrences/testDayRecords';
import type { Record } from '../../../record';
import { groupTodayTasks, recentNotes } from './groupTodayTasks';

const task = (title: string, schedule: Parameters<typeof testRecord>[0]['schedule'], changes: Partial<Record> = {}): Record =>
  ({ ...testRecord({ kind: 'task', title, schedule }), ...changes }) as Record;

const titles = (records: readonly Record[]) => records.map((record) => record.title);

describe('groupTodayTasks', () => {
  const today = '2026-05-10';

  it('splits open tasks around today by their own schedule', () => {
    const records = [
      task('late', onDate('2026-05-09')),
      task('today', onDate(today)),
      // 23:30 UTC on the 9th is already the 10th in Shanghai.
      task('timed today', timed('2026-05-09T23:30:00Z', '2026-05-10T00:30:00Z')),
      task('none', { kind: 'none' }),
      // An all-day schedule on a task (stored by older versions) counts as no due date.
      task('all day', { kind: 'none' }, { schedule: allDay(today, '2026-05-11') }),
      task('later', onDate('2026-05-11')),
      task('done', onDate(today), { status: 'completed' }),
      task('trashed', onDate(today), { deletedAt: '2026-05-01T00:00:00Z' }),
      testRecord({ kind: 'milestone', title: 'milestone', schedule: onDate(today) }),
    ];
    const groups = groupTodayTasks(records, today, 'Asia/Shanghai');
    expect(titles(groups.overdue)).toEqual(['late']);
    expect(titles(groups.dueToday).sort()).toEqual(['timed today', 'today']);
    expect(titles(groups.unscheduled).sort()).toEqual(['all day', 'none']);
    expect(titles(groups.upcoming)).toEqual(['later']);
    expect(Object.keys(groups)).toEqual(['overdue', 'dueToday', 'unscheduled', 'upcoming']);
  });

  it('sorts by due date, then high priority, then the latest update', () => {
    const records = [
      task('b old', onDate('2026-05-12'), { updatedAt: '2026-01-01T00:00:00Z' }),
      task('b new', onDate('2026-05-12'), { updatedAt: '2026-02-01T00:00:00Z' }),
      task('b high', onDate('2026-05-12'), { priority: 'high', updatedAt: '2025-01-01T00:00:00Z' }),
      task('a', onDate('2026-05-11'), { updatedAt: '2025-01-01T00:00:00Z' }),
    ];
    expect(titles(groupTodayTasks(records, today, 'UTC').upcoming)).toEqual(['a', 'b high', 'b new', 'b old']);
  });

  it('keeps the groups on today when another date is selected', () => {
    expect(titles(groupTodayTasks([task('next', onDate('2026-05-12'))], today, 'UTC').upcoming)).toEqual(['next']);
  });
});

describe('recentNotes', () => {
  it('keeps active notes, newest first', () => {
    const note = (title: string, updatedAt: string, changes: Partial<Record> = {}) =>
      ({ ...testRecord({ kind: 'note', title, schedule: { kind: 'none' } }), updatedAt, ...changes }) as Record;
    const records = [
      note('old', '2026-01-01T00:00:00Z'),
      note('new', '2026-03-01T00:00:00Z'),
      note('archived', '2026-04-01T00:00:00Z', { status: 'archived' }),
      note('mid', '2026-02-01T00:00:00Z'),
    ];
    expect(titles(recentNotes(records, 2))).toEqual(['new', 'mid']);
  });
});
