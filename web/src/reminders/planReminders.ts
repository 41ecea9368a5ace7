// The reminder planner: the reminders of one workspace that fire between now and a horizon,
// merged per record and instant, with stable ids, in firing order, up to a capacity.
import { Temporal } from 'temporal-polyfill';
import { DomainError } from '../errors/domainError';
import { expandOccurrences, type Occurrence, type OccurrenceQuery } from '../occurrences';
import { validateRecord, type Record } from '../record';
import type { RelativeReminderRule, ScheduledReminderRule } from '../record/experienceTypes';
import {
  dateTextOfDayNumber,
  dayNumber,
  dayNumberOfDateText,
  daysInMonth,
  epochSecondsOfInstantText,
  FIRST_DAY_NUMBER,
  instantText,
  LAST_DAY_NUMBER,
  SECONDS_PER_DAY,
} from '../time/civil';
import { validateInstant } from '../time/instant';
import { validateTimeZone } from '../time/timeZone';
import { ZoneOffsetTable } from '../time/zoneOffsets';
import {
  reminderPlanLimits,
  type ReminderContribution,
  type ReminderNotification,
  type ReminderPlan,
} from './reminderPlan';

export type OccurrenceProjector = (record: Record, range: OccurrenceQuery) => readonly Occurrence[];

export interface ReminderPlanOptions {
  readonly workspaceId: string;
  readonly capacity?: number;
  readonly horizonDays?: number;
  readonly candidateLimit?: number;
  /** Instant text. */
  readonly now: string;
  /** The zone of reminders set with a record's single reminder field on records without a time. */
  readonly timeZone: string;
  readonly occurrenceProjector?: OccurrenceProjector;
}

const WORKSPACE_ID = /^[a-zA-Z0-9._:-]{1,160}$/;
const OCCURRENCES_PER_RECORD = 2000;
const LEGACY_TIME_OF_DAY = 9 * 3600;

function limitOption(value: unknown, max: number, field: string): number {
  if (value === undefined) return max;
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < 1 || value > max) {
    throw new DomainError('INVALID_INPUT', field);
  }
  return value;
}

/** Ends planning with status "candidate-limit". */
class CandidateLimit {}

interface RelativeRule {
  readonly id: string;
  readonly generation: number;
  readonly offsetMinutes: number;
  /** Seconds of the day of "HH:MM". */
  readonly timeOfDay: number;
  readonly timeZone: string;
  readonly later: boolean;
  readonly everyMinutes: number;
  readonly count: number;
}

function relativeRule(rule: RelativeReminderRule): RelativeRule {
  return {
    id: rule.id,
    generation: rule.generation,
    offsetMinutes: rule.offsetMinutes,
    timeOfDay: Number(rule.dateTime.slice(0, 2)) * 3600 + Number(rule.dateTime.slice(3, 5)) * 60,
    timeZone: rule.timeZone,
    later: rule.ambiguousTime === 'later',
    everyMinutes: rule.repeat?.everyMinutes ?? 0,
    count: rule.repeat?.count ?? 1,
  };
}

function clampedDate(day: number): string {
  return dateTextOfDayNumber(Math.min(Math.max(day, FIRST_DAY_NUMBER), LAST_DAY_NUMBER));
}

function localSecondsOf(localDateTime: string): number {
  const seconds = localDateTime.length > 16 ? Number(localDateTime.slice(17, 19)) : 0;
  return (
    dayNumberOfDateText(localDateTime.slice(0, 10)) * SECONDS_PER_DAY +
    Number(localDateTime.slice(11, 13)) * 3600 +
    Number(localDateTime.slice(14, 16)) * 60 +
    seconds
  );
}

/** One planning run: its options, counters and notifications by key. */
class Planner {
  candidateCount = 0;
  skippedNonexistent = 0;
  readonly unsupported: string[] = [];
  private readonly notifications = new Map<string, { notification: ReminderNotification; contributions: ReminderContribution[] }>();
  private readonly zones = new Map<string, ZoneOffsetTable>();

  constructor(
    readonly workspaceId: string,
    readonly nowSeconds: number,
    readonly endSeconds: number,
    readonly candidateLimit: number,
    readonly timeZone: string,
    readonly projector: OccurrenceProjector | undefined,
  ) {}

  plan(record: Record): void {
    if (record.deletedAt !== null || record.status !== 'active' || record.reminderChannel !== 'local') return;
    const lunar = record.schemaVersion === 2 && record.experience.lunar !== null && this.projector === undefined;
    const reminders = record.schemaVersion === 2 ? record.experience.reminders : null;
    if (reminders !== null) {
      const relative = reminders.rules.filter((rule): rule is RelativeReminderRule => rule.kind === 'relative');
      if (relative.length > 0) {
        if (lunar) this.unsupported.push(record.id);
        else this.planRelative(record, relative.map(relativeRule), null);
      }
      for (const rule of reminders.rules) if (rule.kind === 'scheduled') this.planScheduled(record, rule);
      return;
    }
    if (record.reminderMinutes === null || record.schedule.kind === 'none') return;
    if (lunar) {
      this.unsupported.push(record.id);
      return;
    }
    const minutes = record.reminderMinutes;
    const legacy: RelativeRule = {
      id: `legacy/${minutes}`,
      generation: 1,
      offsetMinutes: -minutes,
      timeOfDay: LEGACY_TIME_OF_DAY,
      timeZone: this.timeZone,
      later: false,
      everyMinutes: 0,
      count: 1,
    };
    this.planRelative(record, [legacy], minutes);
  }

  /** Relative rules of one record; `legacyMinutes` set for the record's single reminder field. */
  private planRelative(record: Record, rules: readonly RelativeRule[], legacyMinutes: number | null): void {
    let lateShift = 0;
    let earlyShift = 0;
    for (const rule of rules) {
      lateShift = Math.max(lateShift, rule.offsetMinutes + (rule.count - 1) * rule.everyMinutes);
      earlyShift = Math.max(earlyShift, -rule.offsetMinutes);
    }
    const startDay = Math.floor((this.nowSeconds - lateShift * 60) / SECONDS_PER_DAY) - 2;
    const endDay = Math.floor((this.endSeconds + earlyShift * 60) / SECONDS_PER_DAY) + 2;
    const range: OccurrenceQuery = {
      startDate: clampedDate(startDay),
      endDateExclusive: clampedDate(endDay),
      timeZone: 'UTC',
      limit: OCCURRENCES_PER_RECORD,
    };
    let occurrences: readonly Occurrence[];
    try {
      occurrences = this.projector === undefined ? expandOccurrences(record, range) : this.projector(record, range);
    } catch (error) {
      if (error instanceof DomainError && error.code === 'EXPANSION_LIMIT') throw new CandidateLimit();
      throw error;
    }
    if (occurrences.length > OCCURRENCES_PER_RECORD) throw new CandidateLimit();
    for (const occurrence of occurrences) {
      for (const rule of rules) {
        const base = this.baseInstant(occurrence, rule, legacyMinutes !== null);
        if (base === null) {
          this.skippedNonexistent += 1;
          this.countCandidate();
          continue;
        }
        const legacyIdentity = legacyMinutes === null ? null : `${record.id}/${occurrence.key}/${legacyMinutes}`;
        for (let k = 0; k < rule.count; k += 1) {
          this.countCandidate();
          const at = base + (rule.offsetMinutes + k * rule.everyMinutes) * 60;
          this.emit(record.id, at, rule.id, rule.generation, occurrence.key, k, legacyIdentity);
        }
      }
    }
  }

  /** The instant an occurrence stands for; null when the local time does not exist. */
  private baseInstant(occurrence: Occurrence, rule: RelativeRule, legacy: boolean): number | null {
    const schedule = occurrence.schedule;
    if (schedule.kind === 'timed') return epochSecondsOfInstantText(schedule.start);
    const date = schedule.kind === 'date' ? schedule.date : schedule.kind === 'allDay' ? schedule.startDate : null;
    if (date === null) return null;
    const local = dayNumberOfDateText(date) * SECONDS_PER_DAY + rule.timeOfDay;
    const candidates = this.zone(rule.timeZone).candidates(local);
    if (candidates.length > 0) return rule.later ? candidates[candidates.length - 1] : candidates[0];
    if (!legacy) return null;
    // The single reminder field's 09:00 moves forward by the length of a gap it falls into.
    const reading = Temporal.PlainDateTime.from(`${date}T09:00:00`).toZonedDateTime(rule.timeZone, { disambiguation: 'compatible' });
    return reading.epochMilliseconds / 1000;
  }

  private planScheduled(record: Record, rule: ScheduledReminderRule): void {
    const zone = this.zone(rule.timeZone);
    const start = localSecondsOf(rule.startLocal);
    const startDay = Math.floor(start / SECONDS_PER_DAY);
    const wallClock = start - startDay * SECONDS_PER_DAY;
    const occurrenceKey = `scheduled/${rule.startLocal}/${rule.timeZone}`;
    const lastDay = Math.floor((this.endSeconds + zone.offsetAt(this.endSeconds)) / SECONDS_PER_DAY) + 2;
    const untilDay = rule.end.kind === 'until' ? dayNumberOfDateText(rule.end.date) : Number.POSITIVE_INFINITY;
    const later = rule.ambiguousTime === 'later';
    const pick = (candidates: number[]): number | null =>
      candidates.length === 0 ? null : later ? candidates[candidates.length - 1] : candidates[0];
    let elapsedBase: number | null = null;
    if (rule.frequency === 'elapsed') {
      elapsedBase = pick(zone.candidates(start));
      if (elapsedBase === null) {
        this.skippedNonexistent += 1;
        this.countCandidate();
        return;
      }
    }
    const civilStart = dateTextOfDayNumber(startDay);
    const startYear = Number(civilStart.slice(0, 4));
    const startMonth = Number(civilStart.slice(5, 7));
    const startDate = Number(civilStart.slice(8, 10));
    let emitted = 0;
    for (let n = 0; ; n += 1) {
      if ((rule.end.kind === 'count' && emitted >= rule.end.count) || (rule.frequency === 'once' && n > 0)) return;
      let instant: number | null = null;
      let localDay: number;
      if (elapsedBase !== null) {
        instant = elapsedBase + n * rule.interval * 60;
        localDay = Math.floor((instant + zone.offsetAt(instant)) / SECONDS_PER_DAY);
      } else if (rule.frequency === 'monthly') {
        const months = startMonth - 1 + n * rule.interval;
        const year = startYear + Math.floor(months / 12);
        const month = (months % 12) + 1;
        if (year > 9999) return;
        const firstDay = dayNumber(year, month, 1);
        if (firstDay > untilDay || firstDay > lastDay) return;
        if (daysInMonth(year, month) < startDate) {
          this.countCandidate();
          continue;
        }
        localDay = firstDay + startDate - 1;
      } else {
        const step = rule.frequency === 'daily' ? rule.interval : rule.frequency === 'weekly' ? 7 * rule.interval : 0;
        localDay = startDay + n * step;
      }
      if (localDay > untilDay || localDay > lastDay) return;
      this.countCandidate();
      if (instant === null) instant = pick(zone.candidates(localDay * SECONDS_PER_DAY + wallClock));
      if (instant === null) {
        this.skippedNonexistent += 1;
        continue;
      }
      this.emit(record.id, instant, rule.id, rule.generation, occurrenceKey, emitted, null);
      emitted += 1;
    }
  }

  private countCandidate(): void {
    if (this.candidateCount >= this.candidateLimit) throw new CandidateLimit();
    this.candidateCount += 1;
  }

  private emit(
    recordId: string,
    at: number,
    ruleId: string,
    generation: number,
    occurrenceKey: string,
    repeatIndex: number,
    legacyIdentity: string | null,
  ): void {
    if (!(at > this.nowSeconds && at <= this.endSeconds)) return;
    const fireAt = instantText(at);
    const id = JSON.stringify(['reminder-contribution', this.workspaceId, recordId, occurrenceKey, ruleId, generation, repeatIndex]);
    const contribution: ReminderContribution = { id, ruleId, generation, occurrenceKey, repeatIndex };
    const key = JSON.stringify([this.workspaceId, recordId, 'local', fireAt]);
    const existing = this.notifications.get(key);
    if (existing !== undefined) {
      if (!existing.contributions.some((known) => known.id === id)) existing.contributions.push(contribution);
      return;
    }
    const notification: ReminderNotification = { id: '', recordId, fireAt, channel: 'local', contributions: [], legacyIdentity };
    this.notifications.set(key, { notification, contributions: [contribution] });
  }

  /** The planned notifications with their ids, in firing order. */
  finished(): { notification: ReminderNotification; at: number }[] {
    const done: { notification: ReminderNotification; at: number }[] = [];
    for (const { notification, contributions } of this.notifications.values()) {
      contributions.sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
      const id = JSON.stringify([
        'reminder',
        this.workspaceId,
        notification.recordId,
        notification.channel,
        notification.fireAt,
        contributions.map((contribution) => contribution.id),
      ]);
      done.push({ notification: { ...notification, id, contributions }, at: epochSecondsOfInstantText(notification.fireAt) });
    }
    done.sort((a, b) => a.at - b.at || (a.notification.id < b.notification.id ? -1 : a.notification.id > b.notification.id ? 1 : 0));
    return done;
  }

  private zone(name: string): ZoneOffsetTable {
    let table = this.zones.get(name);
    if (table === undefined) {
      table = new ZoneOffsetTable(name);
      this.zones.set(name, table);
    }
    return table;
  }
}

/**
 * The reminders of the records that fire after `now` and up to the horizon. Never partial:
 * "candidate-limit" and "unsupported" carry no notifications. Throws `DomainError` for bad
 * options, a record that fails its check, or a record id given twice.
 */
export function planReminders(records: unknown, options: ReminderPlanOptions): ReminderPlan {
  const workspaceId = options.workspaceId;
  if (typeof workspaceId !== 'string' || !WORKSPACE_ID.test(workspaceId)) throw new DomainError('INVALID_INPUT', 'workspaceId');
  const capacity = limitOption(options.capacity, reminderPlanLimits.capacity, 'capacity');
  const horizonDays = limitOption(options.horizonDays, reminderPlanLimits.horizonDays, 'horizonDays');
  const candidateLimit = limitOption(options.candidateLimit, reminderPlanLimits.candidates, 'candidateLimit');
  const now = validateInstant(options.now);
  const timeZone = validateTimeZone(options.timeZone, 'timeZone');
  if (!Array.isArray(records)) throw new DomainError('INVALID_INPUT', 'records');
  const checked: Record[] = [];
  const seen = new Set<string>();
  for (const value of records) {
    const record = validateRecord(value);
    if (seen.has(record.id)) throw new DomainError('INVALID_INPUT', 'records.duplicateId');
    seen.add(record.id);
    checked.push(record);
  }

  const nowSeconds = epochSecondsOfInstantText(now);
  const nanoseconds = now.length > 20 ? Number(now.slice(20, -1).padEnd(9, '0')) : 0;
  const endSeconds = nowSeconds + horizonDays * SECONDS_PER_DAY;
  const horizonEnd = instantText(endSeconds, nanoseconds);
  const planner = new Planner(workspaceId, nowSeconds, endSeconds, candidateLimit, timeZone, options.occurrenceProjector);
  const incomplete = (status: 'candidate-limit' | 'unsupported'): ReminderPlan => ({
    status,
    notifications: [],
    scheduledThrough: now,
    horizonEnd,
    remainingCount: null,
    candidateCount: planner.candidateCount,
    skippedNonexistent: planner.skippedNonexistent,
    unsupportedRecordIds: [...planner.unsupported],
  });
  try {
    for (const record of checked) planner.plan(record);
  } catch (error) {
    if (error instanceof CandidateLimit) return incomplete('candidate-limit');
    throw error;
  }
  if (planner.unsupported.length > 0) return incomplete('unsupported');

  const planned = planner.finished();
  const kept = planned.slice(0, capacity);
  const left = planned.length - kept.length;
  return {
    status: left > 0 ? 'capacity-limited' : 'ready',
    notifications: kept.map((entry) => entry.notification),
    scheduledThrough: left > 0 ? instantText(planned[capacity].at - 1, 999_999_999) : horizonEnd,
    horizonEnd,
    remainingCount: left,
    candidateCount: planner.candidateCount,
    skippedNonexistent: planner.skippedNonexistent,
    unsupportedRecordIds: [],
  };
}
