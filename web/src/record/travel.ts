// Travel details of a timed event: places, zones and a checklist.
import { isBoolean } from './checks';
import { DomainError } from '../errors/domainError';
import { assertDistinctIds, readEntries } from './entryList';
import type { ChecklistItem, Travel, TravelPlace } from './experienceTypes';
import { assertObjectKeys } from './objectKeys';
import type { RecordV1 } from './recordTypes';
import { validateTimeZone } from '../time/timeZone';
import { userTextWithin } from './userText';
import { validateUuid } from './uuid';

export const TRAVEL_LIMITS = {
  labelLength: 200,
  checklist: 100,
  itemTextLength: 500,
} as const;

function validatePlace(value: unknown, path: string): TravelPlace {
  const place = assertObjectKeys(value, ['label', 'timeZone'], path);
  const label = userTextWithin(place.label, 0, TRAVEL_LIMITS.labelLength);
  if (label === null) throw new DomainError('INVALID_INPUT', `${path}.label`);
  return { label, timeZone: validateTimeZone(place.timeZone, `${path}.timeZone`) };
}

function validateChecklistItem(value: unknown, path: string): ChecklistItem {
  const item = assertObjectKeys(value, ['id', 'text', 'completed'], path);
  if (!isBoolean(item.completed)) throw new DomainError('INVALID_INPUT', `${path}.completed`);
  const id = validateUuid(item.id, `${path}.id`);
  const text = userTextWithin(item.text, 0, TRAVEL_LIMITS.itemTextLength);
  if (text === null) throw new DomainError('INVALID_INPUT', `${path}.text`);
  return { id, text, completed: item.completed };
}

function validateChecklist(value: unknown, path: string): ChecklistItem[] {
  const items = readEntries(value, TRAVEL_LIMITS.checklist, path, validateChecklistItem);
  assertDistinctIds(items, path);
  return items;
}

/** Travel details, only on a timed event; the checklist is checked before the two places. */
export function validateTravel(value: unknown, record: RecordV1): Travel | null {
  const path = 'experience.travel';
  if (value === null) return null;
  if (record.kind !== 'event' || record.schedule.kind !== 'timed') throw new DomainError('INVALID_INPUT', path);
  const travel = assertObjectKeys(value, ['origin', 'destination', 'checklist'], path);
  const checklist = validateChecklist(travel.checklist, `${path}.checklist`);
  const origin = validatePlace(travel.origin, `${path}.origin`);
  const destination = validatePlace(travel.destination, `${path}.destination`);
  return { origin, destination, checklist };
}
