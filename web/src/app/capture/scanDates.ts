// The date expressions of a capture text, relative to today.
import type { CaptureIssue, CaptureSpan } from './captureTypes';
import { isoWeekday } from '../../time';
import { realDate, shiftDays } from './calendarDay';
import { ANY_DIGIT } from './vocabulary';

const DATE_PATTERN = new RegExp(
  [
    `(?<![${ANY_DIGIT}])(?<numeric>[+-]?[0-9]+(?:-[0-9]*){2,}(?:\\.[0-9]+)?)`,
    `(?<![${ANY_DIGIT}])(?<written>(?:[0-9]+年)?[0-9]+月[0-9]*[日号]?)`,
    '(?<weekPrefix>下下|下|本|这)?(?:周|星期)(?<weekday>[一二三四五六日天])',
    '(?<relative>大后天|今天|明天|后天)',
  ].join('|'),
  'g',
);

const EXACT_NUMERIC = /^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$/;
const EXACT_WRITTEN = /^(?:([0-9]{4})年)?([0-9]{1,2})月([0-9]{1,2})[日号]?$/;
/** What may not stand right before a date: it would be part of a longer number. */
const NUMBER_BEFORE = new RegExp(`[${ANY_DIGIT}.+\\-]`);
const NUMBER_AFTER = new RegExp(`[${ANY_DIGIT}.]`);
const ENDS_IN_DIGIT = /[0-9]$/;

const WEEKDAYS = '一二三四五六日';
const WEEK_OFFSETS: Readonly<Record<string, number>> = { 本: 0, 这: 0, 下: 1, 下下: 2 };
const RELATIVE_DAYS: Readonly<Record<string, number>> = { 今天: 0, 明天: 1, 后天: 2, 大后天: 3 };

interface DateReading {
  readonly date: string | null;
  readonly issue: CaptureIssue | null;
}

export interface DateFindings {
  readonly spans: readonly CaptureSpan[];
  readonly issues: readonly CaptureIssue[];
  /** The date of the only date expression, when it gave one. */
  readonly date: string | null;
}

const INVALID: DateReading = { date: null, issue: 'invalidDate' };

function isolated(source: string, start: number, end: number, text: string): boolean {
  if (NUMBER_BEFORE.test(source.charAt(start - 1))) return false;
  return !(ENDS_IN_DIGIT.test(text) && NUMBER_AFTER.test(source.charAt(end)));
}

function readNumeric(text: string, source: string, start: number): DateReading {
  const exact = EXACT_NUMERIC.exec(text);
  if (exact === null || !isolated(source, start, start + text.length, text)) return INVALID;
  const date = realDate(Number(exact[1]), Number(exact[2]), Number(exact[3]));
  return date === null ? INVALID : { date, issue: null };
}

function readWritten(text: string, source: string, start: number): DateReading {
  const exact = EXACT_WRITTEN.exec(text);
  if (exact === null || !isolated(source, start, start + text.length, text)) return INVALID;
  // No year is ever inferred.
  if (exact[1] === undefined) return { date: null, issue: 'missingYear' };
  const date = realDate(Number(exact[1]), Number(exact[2]), Number(exact[3]));
  return date === null ? INVALID : { date, issue: null };
}

/** Weeks begin on Monday, so 本周一 may lie in the past. */
function readWeekday(prefix: string | undefined, weekdayWord: string, today: string): DateReading {
  if (prefix === undefined) return { date: null, issue: 'unsupported' };
  const weekday = weekdayWord === '天' ? 7 : WEEKDAYS.indexOf(weekdayWord) + 1;
  const date = shiftDays(today, 7 * WEEK_OFFSETS[prefix] + weekday - isoWeekday(today));
  return date === null ? INVALID : { date, issue: null };
}

function readRelative(word: string, today: string): DateReading {
  const date = shiftDays(today, RELATIVE_DAYS[word]);
  return date === null ? INVALID : { date, issue: null };
}

function readMatch(match: RegExpExecArray, source: string, today: string): DateReading {
  const groups = match.groups ?? {};
  if (groups.numeric !== undefined) return readNumeric(groups.numeric, source, match.index);
  if (groups.written !== undefined) return readWritten(groups.written, source, match.index);
  if (groups.weekday !== undefined) return readWeekday(groups.weekPrefix, groups.weekday, today);
  return readRelative(groups.relative ?? '', today);
}

/**
 * Numeric and written dates, weekdays of this or a coming week and 今天 to 大后天,
 * read relative to today. Two or more date expressions give no date at all.
 */
export function scanDates(source: string, today: string): DateFindings {
  const matches = [...source.matchAll(DATE_PATTERN)];
  const several = matches.length > 1;
  const readings = matches.map((match) => readMatch(match, source, today));
  const issues: CaptureIssue[] = several ? ['multipleDates'] : [];
  for (const reading of readings) if (reading.issue !== null) issues.push(reading.issue);
  const spans = matches.map((match, index) => ({
    start: match.index,
    end: match.index + match[0].length,
    uncertain: several || readings[index].date === null,
  }));
  return { spans, issues, date: readings.length === 1 ? readings[0].date : null };
}
