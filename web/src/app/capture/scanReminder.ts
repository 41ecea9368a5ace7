// The reminder phrase of a capture text (提前…提醒).
import type { CaptureSpan, ScanFindings } from './captureTypes';
import { parseChineseNumber } from './chineseNumber';

/** Longest reminder lead a capture accepts: four weeks. */
export const MAX_REMINDER_MINUTES = 40_320;

const REMINDER_PATTERN = /提前(?:(半小时)|([零一二两三四五六七八九十0-9]+)(分钟|小时|天))提醒/g;

const MINUTES_PER_UNIT: Readonly<Record<string, number>> = { 分钟: 1, 小时: 60, 天: 1440 };

export interface ReminderFindings extends ScanFindings {
  /** The lead in minutes when exactly one sound phrase was found. */
  readonly minutes: number | null;
}

function phraseMinutes(match: RegExpMatchArray): number | null {
  if (match[1] !== undefined) return 30;
  const count = parseChineseNumber(match[2]);
  if (count === null) return null;
  const minutes = count * MINUTES_PER_UNIT[match[3]];
  return Number.isSafeInteger(minutes) && minutes >= 0 && minutes <= MAX_REMINDER_MINUTES ? minutes : null;
}

/** The phrase 提前…提醒: a lead of half an hour or a number of minutes, hours or days. */
export function scanReminder(text: string): ReminderFindings {
  const matches = [...text.matchAll(REMINDER_PATTERN)];
  const values = matches.map(phraseMinutes);
  const doubtful = matches.length > 1 || values.some((value) => value === null);
  const spans: CaptureSpan[] = matches.map((match) => ({
    start: match.index,
    end: match.index + match[0].length,
    uncertain: doubtful,
  }));
  return {
    spans,
    issues: doubtful ? ['reminder'] : [],
    minutes: !doubtful && values.length === 1 ? values[0] : null,
  };
}
