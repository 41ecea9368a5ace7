// Open tasks split around today: overdue, due today, without a date, and later.
import type { Record } from '../../../record';
import { compareInstants, localDateOfInstantText } from '../../../time';

export interface TodayTaskGroups {
  readonly overdue: Record[];
  readonly dueToday: Record[];
  readonly unscheduled: Record[];
  readonly upcoming: Record[];
}

export const todayTaskGroupNames = ['overdue', 'dueToday', 'unscheduled', 'upcoming'] as const;

/** The task's own due date: a date schedule's date, a timed start's date in the zone; else none. */
function dueDate(task: Record, timeZone: string): string {
  const schedule = task.schedule;
  if (schedule.kind === 'date') return schedule.date;
  if (schedule.kind !== 'timed') return '';
  try {
    return localDateOfInstantText(schedule.start, timeZone);
  } catch {
    return schedule.start.slice(0, 10);
  }
}

export function groupTodayTasks(records: readonly Record[], today: string, timeZone: string): TodayTaskGroups {
  const groups: { [name in keyof TodayTaskGroups]: { task: Record; due: string }[] } = {
    overdue: [],
    dueToday: [],
    unscheduled: [],
    upcoming: [],
  };
  for (const task of records) {
    if (task.kind !== 'task' || task.status !== 'active' || task.deletedAt !== null) continue;
    const due = dueDate(task, timeZone);
    const name = due === '' ? 'unscheduled' : due < today ? 'overdue' : due === today ? 'dueToday' : 'upcoming';
    groups[name].push({ task, due });
  }
  const sorted = (list: { task: Record; due: string }[]): Record[] =>
    list
      .sort(
        (a, b) =>
          (a.due < b.due ? -1 : a.due > b.due ? 1 : 0) ||
          Number(b.task.priority === 'high') - Number(a.task.priority === 'high') ||
          compareInstants(b.task.updatedAt, a.task.updatedAt),
      )
      .map(({ task }) => task);
  return { overdue: sorted(groups.overdue), dueToday: sorted(groups.dueToday), unscheduled: sorted(groups.unscheduled), upcoming: sorted(groups.upcoming) };
}

/** The most recently updated active notes that are not deleted. */
export function recentNotes(records: readonly Record[], count: number): Record[] {
  return records
    .filter((record) => record.kind === 'note' && record.status === 'active' && record.deletedAt === null)
    .sort((a, b) => compareInstants(b.updatedAt, a.updatedAt))
    .slice(0, count);
}
