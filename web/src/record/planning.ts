// Planning figures of a record: effort, energy, buffers.
import { isIntegerInRange, isOneOf } from './checks';
import { validateDate } from '../time/date';
import { DomainError } from '../errors/domainError';
import { assertDistinctIds, readEntries } from './entryList';
import type { Planning, PlanningEffort, PlanningEnergy } from './experienceTypes';
import { assertObjectKeys } from './objectKeys';
import type { RecordV1 } from './recordTypes';
import { validateUuid } from './uuid';

export const PLANNING_LIMITS = {
  estimatedMinutes: { min: 5, max: 10_080 },
  bufferMinutes: 1440,
  efforts: 365,
  effortMinutes: { min: 1, max: 1440 },
} as const;

const PLANNING_MEMBERS = ['estimatedMinutes', 'energy', 'bufferBeforeMinutes', 'bufferAfterMinutes', 'actual'] as const;
const ENERGIES: readonly PlanningEnergy[] = ['low', 'medium', 'high'];

function validateEffort(value: unknown, path: string): PlanningEffort {
  const entry = assertObjectKeys(value, ['id', 'date', 'minutes'], path);
  const id = validateUuid(entry.id, `${path}.id`);
  const date = validateDate(entry.date, `${path}.date`);
  const minutes = entry.minutes;
  if (!isIntegerInRange(minutes, PLANNING_LIMITS.effortMinutes.min, PLANNING_LIMITS.effortMinutes.max)) {
    throw new DomainError('INVALID_INPUT', `${path}.minutes`);
  }
  return { id, date, minutes };
}

function validateEfforts(value: unknown, path: string): PlanningEffort[] {
  const efforts = readEntries(value, PLANNING_LIMITS.efforts, path, validateEffort);
  assertDistinctIds(efforts, path);
  return efforts;
}

/** Planning figures; buffers around the record only make sense for a timed schedule. */
export function validatePlanning(value: unknown, record: RecordV1): Planning | null {
  const path = 'experience.planning';
  if (value === null) return null;
  const planning = assertObjectKeys(value, PLANNING_MEMBERS, path);
  const { estimatedMinutes, energy, bufferBeforeMinutes, bufferAfterMinutes } = planning;
  if (
    estimatedMinutes !== null &&
    !isIntegerInRange(estimatedMinutes, PLANNING_LIMITS.estimatedMinutes.min, PLANNING_LIMITS.estimatedMinutes.max)
  ) {
    throw new DomainError('INVALID_INPUT', `${path}.estimatedMinutes`);
  }
  if (energy !== null && !isOneOf(energy, ENERGIES)) throw new DomainError('INVALID_INPUT', `${path}.energy`);
  if (!isIntegerInRange(bufferBeforeMinutes, 0, PLANNING_LIMITS.bufferMinutes)) {
    throw new DomainError('INVALID_INPUT', `${path}.bufferBeforeMinutes`);
  }
  if (!isIntegerInRange(bufferAfterMinutes, 0, PLANNING_LIMITS.bufferMinutes)) {
    throw new DomainError('INVALID_INPUT', `${path}.bufferAfterMinutes`);
  }
  if (record.schedule.kind !== 'timed' && (bufferBeforeMinutes !== 0 || bufferAfterMinutes !== 0)) {
    throw new DomainError('INVALID_INPUT', path);
  }
  const actual = validateEfforts(planning.actual, `${path}.actual`);
  return {
    estimatedMinutes: estimatedMinutes as number | null,
    energy: energy as PlanningEnergy | null,
    bufferBeforeMinutes,
    bufferAfterMinutes,
    actual,
  };
}
