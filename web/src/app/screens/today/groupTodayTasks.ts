// Open tasks split around today: overdue, due today, without a date, and later.
import type { Record } from '../../../record';
import { localDateOfInstantText } from '../../../time';
import { instantOrderKey } from '../../../time/instantOrder';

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

interface GroupedTask {
  readonly task: Record;
  readonly due: string;
  readonly high: boolean;
  /** The order key of `updatedAt`, read once per task. */
  readonly updated: string;
}

function compareKeys(a: string, b: string): number {
  return a < b ? -1 : a > b ? 1 : 0;
}

export function groupTodayTasks(records: readonly Record[], today: string, timeZone: string): TodayTaskGroups {
  const groups: { [name in keyof TodayTaskGroups]: GroupedTask[] } = {
    overdue: [],
    dueToday: [],
    unscheduled: [],
    upcoming: [],
  };
  for (const task of records) {
    if (task.kind !== 'task' || task.status !== 'active' || task.deletedAt !== null) continue;
    const due = dueDate(task, timeZone);
    const name = due === '' ? 'unscheduled' : due < today ? 'overdue' : due === today ? 'dueToday' : 'upcoming';
    groups[name].push({ task, due, high: task.priority === 'high', updated: instantOrderKey(task.updatedAt) });
  }
  const sorted = (list: GroupedTask[]): Record[] =>
    list
      .sort((a, b) => compareKeys(a.due, b.due) || Number(b.high) - Number(a.high) || compareKeys(b.updated, a.updated))
      .map(({ task }) => task);
  return { overdue: sorted(groups.overdue), dueToday: sorted(groups.dueToday), unscheduled: sorted(groups.unscheduled), upcoming: sorted(groups.upcoming) };
}

/** The most recently updated active notes that are not deleted. */
export function recentNotes(records: readonly Record[], count: number): Record[] {
  return records
    .filter((record) => record.kind === 'note' && record.status === 'active' && record.deletedAt === null)
    .map((note) => ({ note, updated: instantOrderKey(note.updatedAt) }))
    .sort((a, b) => compareKeys(b.updated, a.updated))
    .slice(0, count)
    .map(({ note }) => note);
}
