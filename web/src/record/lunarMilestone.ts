// Milestones on a day of the Chinese lunar calendar.
import { isIntegerInRange, isOneOf } from './checks';
import { DomainError } from '../errors/domainError';
import type { LunarMilestone } from './experienceTypes';
import { assertObjectKeys } from './objectKeys';
import type { RecordV1 } from './recordTypes';
import { allDayLength } from './schedule';
import { validateTimeZone } from '../time/timeZone';

const LUNAR_MEMBERS = ['month', 'day', 'leapPolicy', 'missingDay', 'timeZone'] as const;
const LEAP_POLICIES: readonly LunarMilestone['leapPolicy'][] = ['regular', 'leap', 'both'];
const MISSING_DAY_POLICIES: readonly LunarMilestone['missingDay'][] = ['skip', 'lastDay'];

function carriesLunarMilestone(record: RecordV1): boolean {
  return (
    record.kind === 'milestone' &&
    record.schedule.kind === 'allDay' &&
    allDayLength(record.schedule) === 1 &&
    record.recurrence === null &&
    !record.google.enabled
  );
}

/** A milestone on a lunar-calendar day, stored beside a one-day all-day schedule without recurrence. */
export function validateLunarMilestone(value: unknown, record: RecordV1): LunarMilestone | null {
  const path = 'experience.lunar';
  if (value === null) return null;
  if (!carriesLunarMilestone(record)) throw new DomainError('INVALID_INPUT', path);
  const lunar = assertObjectKeys(value, LUNAR_MEMBERS, path);
  const { month, day, leapPolicy, missingDay } = lunar;
  if (!isIntegerInRange(month, 1, 12)) throw new DomainError('INVALID_INPUT', `${path}.month`);
  if (!isIntegerInRange(day, 1, 30)) throw new DomainError('INVALID_INPUT', `${path}.day`);
  if (!isOneOf(leapPolicy, LEAP_POLICIES)) throw new DomainError('INVALID_INPUT', `${path}.leapPolicy`);
  if (!isOneOf(missingDay, MISSING_DAY_POLICIES)) throw new DomainError('INVALID_INPUT', `${path}.missingDay`);
  const timeZone = validateTimeZone(lunar.timeZone, `${path}.timeZone`);
  return { month, day, leapPolicy, missingDay, timeZone };
}
