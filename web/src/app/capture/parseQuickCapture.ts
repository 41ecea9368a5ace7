// Quick capture's entry point: scans a text and assembles the candidate record and its issues.
import { DomainError } from '../../errors/domainError';
import { localDateOfInstantText, validateInstant, validateTimeZone } from '../../time';
import type { CaptureIssue, CaptureSpan, QuickCaptureOptions, QuickCaptureResult } from './captureTypes';
import { captureTitle } from './captureTitle';
import { finalChecks } from './finalChecks';
import { scanDates } from './scanDates';
import { scanLeftovers } from './scanLeftovers';
import { scanReminder } from './scanReminder';
import { scanTimes } from './scanTimes';
import { scanTimeZones } from './scanTimeZones';
import { scanUnsupported } from './scanUnsupported';
import { blankOut } from './textRanges';

/** Longest text a capture reads, in UTF-16 code units. */
export const MAX_CAPTURE_LENGTH = 10_000;

/** The error of an unusable capture text: blank, too long or containing NUL. */
export const CAPTURE_INPUT_ERROR = 'capture.input';

function checkInput(text: string): void {
  if (text.trim() === '' || text.length > MAX_CAPTURE_LENGTH || text.includes('\u0000')) {
    throw new DomainError(CAPTURE_INPUT_ERROR);
  }
}

function inOrderFound(issues: readonly CaptureIssue[]): CaptureIssue[] {
  return [...new Set(issues)];
}

function byStart(spans: readonly CaptureSpan[]): CaptureSpan[] {
  return [...spans].sort((a, b) => a.start - b.start);
}

/**
 * Reads a Chinese sentence or pasted e-mail into a candidate record. Anything it
 * cannot read safely becomes an issue and an uncertain span; while any issue but
 * the reminder's remains, date and time are withheld. Throws a `DomainError`
 * "capture.input" for an unusable text and INVALID_TIME_ZONE for a bad zone.
 */
export function parseQuickCapture(text: string, options: QuickCaptureOptions): QuickCaptureResult {
  checkInput(text);
  const timeZone = validateTimeZone(options.timeZone);
  const today = localDateOfInstantText(validateInstant(options.now, 'now'), timeZone);

  const dates = scanDates(text, today);
  const reminder = scanReminder(text);
  const withoutDatesAndReminders = blankOut(text, [...dates.spans, ...reminder.spans]);
  const times = scanTimes(text, withoutDatesAndReminders);
  const zones = scanTimeZones(text);
  const unsupported = scanUnsupported(text);
  const found = [...dates.spans, ...reminder.spans, ...times.spans, ...zones.spans, ...unsupported.spans];
  const leftovers = scanLeftovers(blankOut(text, found));
  const spans = [...found, ...leftovers.spans];

  const checks = finalChecks({
    source: text,
    withoutDatesAndReminders,
    date: dates.date,
    time: times.time,
    anyTimeMatch: times.anyMatch,
    timeZone,
  });
  const issues = inOrderFound([
    ...dates.issues,
    ...reminder.issues,
    ...times.issues,
    ...zones.issues,
    ...unsupported.issues,
    ...leftovers.issues,
    ...checks,
  ]);
  const scheduleDoubtful = issues.some((issue) => issue !== 'reminder');
  const date = scheduleDoubtful ? null : dates.date;
  const time = scheduleDoubtful ? null : times.time;
  const reminderMinutes = date === null || issues.includes('reminder') ? null : reminder.minutes;

  const title = captureTitle(text, spans);
  return {
    source: text,
    title: title.title,
    date,
    time,
    timeZone,
    reminderMinutes,
    issues: inOrderFound([...issues, ...title.issues]),
    spans: byStart(spans),
  };
}
