// Shapes of the record: kinds, schedules, recurrence and the members of each version.
import type { Experience } from './experienceTypes';
import type { ReminderChannel } from './reminderChannel';

export type { ReminderChannel };

export type RecordKind = 'event' | 'note' | 'task' | 'milestone';
export type RecordStatus = 'active' | 'completed' | 'archived';
export type RecordPriority = 'normal' | 'high';

export interface NoSchedule {
  kind: 'none';
}

export interface DateSchedule {
  kind: 'date';
  date: string;
}

export interface AllDaySchedule {
  kind: 'allDay';
  startDate: string;
  /** The day after the last day. */
  endDateExclusive: string;
}

export interface TimedSchedule {
  kind: 'timed';
  start: string;
  end: string;
  /** The zone in which the wall-clock times are meant. */
  timeZone: string;
}

export type Schedule = NoSchedule | DateSchedule | AllDaySchedule | TimedSchedule;
export type ScheduleKind = Schedule['kind'];

export type RecurrenceFrequency = 'daily' | 'weekly' | 'monthly';

export interface Recurrence {
  frequency: RecurrenceFrequency;
  interval: number;
  count: number | null;
  /** The last local date on which an occurrence may start. */
  until: string | null;
}

export interface GoogleProjection {
  enabled: boolean;
  includeBody: boolean;
  includeLocation: boolean;
}

interface RecordMembers {
  id: string;
  kind: RecordKind;
  title: string;
  body: string;
  status: RecordStatus;
  priority: RecordPriority;
  tags: string[];
  links: string[];
  schedule: Schedule;
  recurrence: Recurrence | null;
  location: string;
  google: GoogleProjection;
  reminderMinutes: number | null;
  reminderChannel: ReminderChannel;
  deletedAt: string | null;
  createdAt: string;
  updatedAt: string;
}

export interface RecordV1 extends RecordMembers {
  schemaVersion: 1;
}

export interface RecordV2 extends RecordMembers {
  schemaVersion: 2;
  experience: Experience;
}

export type Record = RecordV1 | RecordV2;
