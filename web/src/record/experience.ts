// The experience data of a version 2 record and its check.
import { validateAttachments } from './attachments';
import { DomainError } from '../errors/domainError';
import type { Experience } from './experienceTypes';
import { validateLunarMilestone } from './lunarMilestone';
import { assertObjectKeys } from './objectKeys';
import { validatePlanning } from './planning';
import type { RecordV1 } from './recordTypes';
import { validateRelatedRecords } from './relatedRecords';
import { validateReminderSet } from './reminderRules';
import { validateTravel } from './travel';
import { validateUuid } from './uuid';

const EXPERIENCE_MEMBERS = ['reminders', 'related', 'seriesId', 'planning', 'travel', 'lunar', 'attachments'] as const;

export function emptyExperience(): Experience {
  return { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };
}

/**
 * The experience of a version 2 record, checked against the record's already
 * normalised version 1 members; answers the normal form (ids lower-cased, nested
 * objects rebuilt from their listed members).
 */
export function validateExperience(value: unknown, record: RecordV1): Experience {
  const experience = assertObjectKeys(value, EXPERIENCE_MEMBERS, 'experience');
  const related = validateRelatedRecords(experience.related, record.id);
  const seriesId = experience.seriesId === null ? null : validateUuid(experience.seriesId, 'experience.seriesId');
  if (seriesId !== null && record.kind === 'note') throw new DomainError('INVALID_INPUT', 'experience.seriesId');
  const attachments = validateAttachments(experience.attachments);
  const reminders = validateReminderSet(experience.reminders, record);
  const planning = validatePlanning(experience.planning, record);
  const travel = validateTravel(experience.travel, record);
  const lunar = validateLunarMilestone(experience.lunar, record);
  return { reminders, related, seriesId, planning, travel, lunar, attachments };
}
