// The checks quick capture runs after scanning a text.
import { DomainError } from '../../errors/domainError';
import { localDateTimeCandidates } from '../../time';
import type { CaptureIssue } from './captureTypes';
import { PERIOD_WORD_ALTERNATIVES } from './vocabulary';

const PERIOD_OR_MERIDIEM = new RegExp(`${PERIOD_WORD_ALTERNATIVES}|(?<![a-z])(?:am|pm)(?![a-z])`, 'i');

export interface FinalCheckInput {
  readonly source: string;
  /** The source with dates and reminder phrases blanked out. */
  readonly withoutDatesAndReminders: string;
  readonly date: string | null;
  readonly time: string | null;
  readonly anyTimeMatch: boolean;
  readonly timeZone: string;
}

/**
 * The checks after scanning, in order: a stray 提醒, a period word or am/pm with no
 * time, a time without a date, a local date-time whose instant the calendar cannot
 * hold, and one that is not exactly one instant in the zone (a daylight-saving gap or fold).
 */
export function finalChecks(input: FinalCheckInput): CaptureIssue[] {
  const issues: CaptureIssue[] = [];
  if (input.withoutDatesAndReminders.includes('提醒')) issues.push('reminder');
  if (!input.anyTimeMatch && PERIOD_OR_MERIDIEM.test(input.source)) issues.push('unclearTime');
  if (input.time !== null && input.date === null) issues.push('unsupported');
  if (input.date !== null && input.time !== null) {
    const candidates = instantCandidates(`${input.date}T${input.time}`, input.timeZone);
    if (candidates === null) issues.push('invalidDate');
    else if (candidates.length !== 1) issues.push('dst');
  }
  return issues;
}

// The instants of a local date-time, or null when it lies beyond the instants the calendar holds.
function instantCandidates(localDateTime: string, timeZone: string): string[] | null {
  try {
    return localDateTimeCandidates(localDateTime, timeZone);
  } catch (error) {
    if (error instanceof DomainError && error.code === 'INVALID_INSTANT') return null;
    throw error;
  }
}
