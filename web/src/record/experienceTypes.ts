// Shapes of a version 2 record's experience data: reminders, related records, planning,
// travel, lunar milestone and attachments.
import type { ReminderChannel } from './reminderChannel';

export type AmbiguousTimeChoice = 'earlier' | 'later';

export interface ReminderRepeat {
  everyMinutes: number;
  count: number;
}

export interface RelativeReminderRule {
  id: string;
  generation: number;
  kind: 'relative';
  offsetMinutes: number;
  /** hh:mm standing for the start of a date or all-day occurrence. */
  dateTime: string;
  timeZone: string;
  ambiguousTime: AmbiguousTimeChoice;
  nonexistentTime: 'skip';
  repeat: ReminderRepeat | null;
}

export type ScheduledReminderFrequency = 'once' | 'elapsed' | 'daily' | 'weekly' | 'monthly';

export type ScheduledReminderEnd = { kind: 'count'; count: number } | { kind: 'until'; date: string };

export interface ScheduledReminderRule {
  id: string;
  generation: number;
  kind: 'scheduled';
  startLocal: string;
  timeZone: string;
  frequency: ScheduledReminderFrequency;
  /** Minutes for "elapsed", otherwise days, weeks or months. */
  interval: number;
  end: ScheduledReminderEnd;
  ambiguousTime: AmbiguousTimeChoice;
  nonexistentTime: 'skip';
}

export type ReminderRule = RelativeReminderRule | ScheduledReminderRule;

export interface ReminderSet {
  channel: ReminderChannel;
  rules: ReminderRule[];
}

export type RelatedRole = 'related' | 'notesFor' | 'actionFrom' | 'tripMember';

export interface RelatedRecord {
  recordId: string;
  role: RelatedRole;
  sourceKey: string | null;
  occurrenceKey: string | null;
  seriesId: string | null;
}

export type PlanningEnergy = 'low' | 'medium' | 'high';

export interface PlanningEffort {
  id: string;
  date: string;
  minutes: number;
}

export interface Planning {
  estimatedMinutes: number | null;
  energy: PlanningEnergy | null;
  bufferBeforeMinutes: number;
  bufferAfterMinutes: number;
  actual: PlanningEffort[];
}

export interface TravelPlace {
  label: string;
  timeZone: string;
}

export interface ChecklistItem {
  id: string;
  text: string;
  completed: boolean;
}

export interface Travel {
  origin: TravelPlace;
  destination: TravelPlace;
  checklist: ChecklistItem[];
}

export interface LunarMilestone {
  month: number;
  day: number;
  leapPolicy: 'regular' | 'leap' | 'both';
  missingDay: 'skip' | 'lastDay';
  timeZone: string;
}

export type AttachmentMime = 'image/png' | 'image/jpeg' | 'image/webp' | 'application/pdf';

export interface Attachment {
  sha256: string;
  id: string;
  name: string;
  mime: AttachmentMime;
  bytes: number;
}

export interface Experience {
  reminders: ReminderSet | null;
  related: RelatedRecord[];
  seriesId: string | null;
  planning: Planning | null;
  travel: Travel | null;
  lunar: LunarMilestone | null;
  attachments: Attachment[];
}
