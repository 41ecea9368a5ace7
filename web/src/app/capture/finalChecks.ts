import { localDateTimeCandidates } from '../../record';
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
 * time, a time without a date, and a local date-time that is not exactly one instant
 * in the zone (a daylight-saving gap or fold).
 */
export function finalChecks(input: FinalCheckInput): CaptureIssue[] {
  const issues: CaptureIssue[] = [];
  if (input.withoutDatesAndReminders.includes('提醒')) issues.push('reminder');
  if (!input.anyTimeMatch && PERIOD_OR_MERIDIEM.test(input.source)) issues.push('unclearTime');
  if (input.time !== null && input.date === null) issues.push('unsupported');
  if (input.date !== null && input.time !== null) {
    if (localDateTimeCandidates(`${input.date}T${input.time}`, input.timeZone).length !== 1) issues.push('dst');
  }
  return issues;
}
