// Reminder rules of a version 2 record: relative and scheduled, with their checks.
import { isIntegerInRange, isOneOf, MAX_SAFE_COUNTER } from './checks';
import { dateTextOfDayNumber, dayNumberOfDateText, epochSecondsOfInstantText } from '../time/civil';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import { assertDistinctIds, readEntries } from './entryList';
import type {
  AmbiguousTimeChoice,
  ReminderRepeat,
  ReminderRule,
  ReminderSet,
  ScheduledReminderEnd,
  ScheduledReminderFrequency,
} from './experienceTypes';
import { localDateTimeCandidates } from '../time/localDateTime';
import { assertObjectKeys, type JsonObject } from './objectKeys';
import type { RecordV1, ReminderChannel, Schedule } from './recordTypes';
import { validateTimeZone } from '../time/timeZone';
import { validateUuid } from './uuid';
import { startOfLocalDay } from '../time/zonedTime';

export const REMINDER_LIMITS = {
  rules: 16,
  googleRules: 5,
  offsetMinutes: 40_320,
  repeatEveryMinutes: { min: 5, max: 10_080 },
  repeatCount: { min: 2, max: 24 },
  elapsedMinutes: { min: 5, max: 10_080 },
  calendarInterval: 30,
  endCount: 365,
  untilDays: 366,
  elapsedFirings: 365,
} as const;

const RELATIVE_MEMBERS = [
  'id', 'generation', 'kind', 'offsetMinutes', 'dateTime', 'timeZone', 'ambiguousTime', 'nonexistentTime', 'repeat',
] as const;
const SCHEDULED_MEMBERS = [
  'id', 'generation', 'kind', 'startLocal', 'timeZone', 'frequency', 'interval', 'end', 'ambiguousTime', 'nonexistentTime',
] as const;
const RULE_MEMBERS = [...new Set<string>([...RELATIVE_MEMBERS, ...SCHEDULED_MEMBERS])];
const CHANNELS: readonly ReminderChannel[] = ['local', 'google'];
const AMBIGUOUS_CHOICES: readonly AmbiguousTimeChoice[] = ['earlier', 'later'];
const SCHEDULED_FREQUENCIES: readonly ScheduledReminderFrequency[] = ['once', 'elapsed', 'daily', 'weekly', 'monthly'];
const TIME_OF_DAY_PATTERN = /^([01]\d|2[0-3]):[0-5]\d$/;
const LAST_DATE = '9999-12-31';

function refuseMembersOutside(rule: JsonObject, own: readonly string[], path: string): void {
  for (const member of Object.keys(rule)) {
    if (!own.includes(member)) throw new DomainError('INVALID_INPUT', path);
  }
}

function validateRepeat(value: unknown, path: string): ReminderRepeat | null {
  if (value === null) return null;
  const repeat = assertObjectKeys(value, ['everyMinutes', 'count'], `${path}.repeat`);
  const { everyMinutes, count } = repeat;
  if (!isIntegerInRange(everyMinutes, REMINDER_LIMITS.repeatEveryMinutes.min, REMINDER_LIMITS.repeatEveryMinutes.max)) {
    throw new DomainError('INVALID_INPUT', `${path}.repeat.everyMinutes`);
  }
  if (!isIntegerInRange(count, REMINDER_LIMITS.repeatCount.min, REMINDER_LIMITS.repeatCount.max)) {
    throw new DomainError('INVALID_INPUT', `${path}.repeat.count`);
  }
  return { everyMinutes, count };
}

function validateEnd(value: unknown, path: string): ScheduledReminderEnd {
  const field = `${path}.end`;
  const end = assertObjectKeys(value, ['kind', 'count', 'date'], field);
  if (end.kind === 'count') {
    assertObjectKeys(end, ['kind', 'count'], field);
    if (!isIntegerInRange(end.count, 1, REMINDER_LIMITS.endCount)) throw new DomainError('INVALID_INPUT', `${field}.count`);
    return { kind: 'count', count: end.count };
  }
  if (end.kind === 'until') {
    assertObjectKeys(end, ['kind', 'date'], field);
    return { kind: 'until', date: validateDate(end.date, `${field}.date`) };
  }
  throw new DomainError('INVALID_INPUT', `${field}.kind`);
}

/** Firings of an "elapsed" rule up to the first instant after its last date, rounded up. */
function elapsedFirings(startEpochSeconds: number, untilDate: string, zone: string, intervalMinutes: number): number {
  const dayAfter = dayNumberOfDateText(untilDate) + 1;
  const endEpochSeconds = startOfLocalDay(dateTextOfDayNumber(dayAfter), zone);
  return Math.ceil((endEpochSeconds - startEpochSeconds) / (intervalMinutes * 60));
}

function validateScheduledRule(rule: JsonObject, common: CommonRuleMembers, path: string): ReminderRule {
  const startLocal = rule.startLocal;
  if (typeof startLocal !== 'string' || startLocal.length < 16 || startLocal.length > 19) {
    throw new DomainError('INVALID_INPUT', `${path}.startLocal`);
  }
  const candidates = localDateTimeCandidates(startLocal, common.timeZone);
  const frequency = rule.frequency;
  if (!isOneOf(frequency, SCHEDULED_FREQUENCIES)) throw new DomainError('INVALID_INPUT', `${path}.frequency`);
  const interval = rule.interval;
  const intervalRange =
    frequency === 'elapsed' ? REMINDER_LIMITS.elapsedMinutes : { min: 1, max: REMINDER_LIMITS.calendarInterval };
  if (!isIntegerInRange(interval, intervalRange.min, intervalRange.max)) {
    throw new DomainError('INVALID_INPUT', `${path}.interval`);
  }
  const end = validateEnd(rule.end, path);
  if (end.kind === 'until') {
    const daysAfterStart = dayNumberOfDateText(end.date) - dayNumberOfDateText(startLocal.slice(0, 10));
    if (daysAfterStart < 0 || daysAfterStart > REMINDER_LIMITS.untilDays) {
      throw new DomainError('INVALID_INPUT', `${path}.end.date`);
    }
    if (frequency === 'elapsed' && candidates.length > 0) {
      // No local day after 9999-12-31 can be written: such an end is out of reach.
      if (end.date === LAST_DATE) throw new DomainError('INVALID_INPUT', `${path}.end`);
      const start = common.ambiguousTime === 'later' ? candidates[candidates.length - 1] : candidates[0];
      if (elapsedFirings(epochSecondsOfInstantText(start), end.date, common.timeZone, interval) > REMINDER_LIMITS.elapsedFirings) {
        throw new DomainError('INVALID_INPUT', `${path}.end`);
      }
    }
  }
  if (frequency === 'once' && (interval !== 1 || end.kind !== 'count' || end.count !== 1)) {
    throw new DomainError('INVALID_INPUT', path);
  }
  return {
    id: common.id, generation: common.generation, kind: 'scheduled', startLocal, timeZone: common.timeZone, frequency,
    interval, end, ambiguousTime: common.ambiguousTime, nonexistentTime: common.nonexistentTime,
  };
}

function validateRelativeRule(rule: JsonObject, common: CommonRuleMembers, record: RecordV1, path: string): ReminderRule {
  if (record.schedule.kind === 'none') throw new DomainError('INVALID_INPUT', path);
  const dateTime = rule.dateTime;
  if (typeof dateTime !== 'string' || !TIME_OF_DAY_PATTERN.test(dateTime)) {
    throw new DomainError('INVALID_INPUT', `${path}.dateTime`);
  }
  const offsetMinutes = rule.offsetMinutes;
  if (!isIntegerInRange(offsetMinutes, -REMINDER_LIMITS.offsetMinutes, REMINDER_LIMITS.offsetMinutes)) {
    throw new DomainError('INVALID_INPUT', `${path}.offsetMinutes`);
  }
  const repeat = validateRepeat(rule.repeat, path);
  return {
    id: common.id, generation: common.generation, kind: 'relative', offsetMinutes, dateTime, timeZone: common.timeZone,
    ambiguousTime: common.ambiguousTime, nonexistentTime: common.nonexistentTime, repeat,
  };
}

interface CommonRuleMembers {
  id: string;
  generation: number;
  timeZone: string;
  ambiguousTime: AmbiguousTimeChoice;
  nonexistentTime: 'skip';
}

function validateRule(value: unknown, record: RecordV1, path: string): ReminderRule {
  const rule = assertObjectKeys(value, RULE_MEMBERS, path);
  const id = validateUuid(rule.id, `${path}.id`);
  const generation = rule.generation;
  if (!isIntegerInRange(generation, 1, MAX_SAFE_COUNTER)) throw new DomainError('INVALID_INPUT', `${path}.generation`);
  const timeZone = validateTimeZone(rule.timeZone, `${path}.timeZone`);
  const ambiguousTime = rule.ambiguousTime;
  if (!isOneOf(ambiguousTime, AMBIGUOUS_CHOICES)) throw new DomainError('INVALID_INPUT', `${path}.ambiguousTime`);
  if (rule.nonexistentTime !== 'skip') throw new DomainError('INVALID_INPUT', `${path}.nonexistentTime`);
  const common: CommonRuleMembers = { id, generation, timeZone, ambiguousTime, nonexistentTime: 'skip' };
  if (rule.kind === 'relative') {
    refuseMembersOutside(rule, RELATIVE_MEMBERS, path);
    return validateRelativeRule(rule, common, record, path);
  }
  if (rule.kind === 'scheduled') {
    refuseMembersOutside(rule, SCHEDULED_MEMBERS, path);
    return validateScheduledRule(rule, common, path);
  }
  throw new DomainError('INVALID_INPUT', `${path}.kind`);
}

/** Why a rule set cannot be sent through the Google channel. */
export type GoogleReminderObstacle = 'tooMany' | 'scheduled' | 'repeating' | 'afterStart' | 'untimed';

/**
 * What keeps these rules off the Google channel of a schedule of this kind, in a fixed order;
 * empty when Google takes them: at most five rules, each relative, not repeating and not after
 * the start of a timed schedule.
 */
export function googleReminderObstacles(rules: readonly ReminderRule[], scheduleKind: Schedule['kind']): GoogleReminderObstacle[] {
  const relative = rules.filter((rule) => rule.kind === 'relative');
  const found: [GoogleReminderObstacle, boolean][] = [
    ['tooMany', rules.length > REMINDER_LIMITS.googleRules],
    ['scheduled', relative.length < rules.length],
    ['repeating', relative.some((rule) => rule.repeat !== null)],
    ['afterStart', relative.some((rule) => rule.offsetMinutes > 0)],
    ['untimed', scheduleKind !== 'timed'],
  ];
  return found.filter(([, present]) => present).map(([obstacle]) => obstacle);
}

function fitsGoogleChannel(rules: readonly ReminderRule[], record: RecordV1): boolean {
  return record.google.enabled && record.kind !== 'note' && googleReminderObstacles(rules, record.schedule.kind).length === 0;
}

/** The reminder set of a version 2 record, checked against the record's own reminder members. */
export function validateReminderSet(value: unknown, record: RecordV1): ReminderSet | null {
  const path = 'experience.reminders';
  if (value === null) return null;
  const set = assertObjectKeys(value, ['channel', 'rules'], path);
  const channel = set.channel;
  if (!isOneOf(channel, CHANNELS)) throw new DomainError('INVALID_INPUT', `${path}.channel`);
  const rules = readEntries(set.rules, REMINDER_LIMITS.rules, `${path}.rules`, (rule, rulePath) => validateRule(rule, record, rulePath));
  assertDistinctIds(rules, `${path}.rules`);
  if (record.reminderMinutes !== null || record.reminderChannel !== channel) throw new DomainError('INVALID_INPUT', path);
  if (channel === 'google' && !fitsGoogleChannel(rules, record)) throw new DomainError('INVALID_INPUT', `${path}.channel`);
  return { channel, rules };
}
