// The clock times of a capture text.
import type { CaptureIssue, CaptureSpan } from './captureTypes';
import { parseChineseNumber } from './chineseNumber';
import { ANY_DIGIT, isPeriodWord, PERIOD_WORD_ALTERNATIVES, type PeriodWord } from './vocabulary';

const HOUR_NUMERAL = `零一二两三四五六七八九十${ANY_DIGIT}`;
const MINUTE_NUMERAL = '零一二三四五六七八九十0-9';
/** Digits, colons and signs after a colon or after the 点 form: minutes, seconds or a range. */
const MINUTE_RUN = `[${ANY_DIGIT}:：.+\\-]*`;

// A minute numeral may not stop before another numeral character or 刻, so 三点一刻
// reads as 三点 with 一刻 left over instead of as 3:01.
const TIME_PATTERN = new RegExp(
  `(?:(?<period>${PERIOD_WORD_ALTERNATIVES})\\s*)?` +
    `(?<![${HOUR_NUMERAL}])(?<hour>[${HOUR_NUMERAL}]+)` +
    `(?:[:：](?<colonMinutes>${MINUTE_RUN})` +
    `|点(?:(?<half>半)|(?<minuteNumeral>[${MINUTE_NUMERAL}]+)(?![${MINUTE_NUMERAL}刻])分?)?(?<tail>[:：.]${MINUTE_RUN})?)`,
  'g',
);

/** Characters next to a time that make it part of something longer (a number, a range, a version). */
const ADJACENT_NUMBER = new RegExp(`[${ANY_DIGIT}:：.]`);
const TWO_DIGITS = /^[0-9]{2}$/;

export interface TimeFindings {
  readonly spans: readonly CaptureSpan[];
  readonly issues: readonly CaptureIssue[];
  /** "HH:MM" when exactly one time was found and it is clear. */
  readonly time: string | null;
  readonly anyMatch: boolean;
}

interface ClockReading {
  readonly hour: number;
  readonly minute: number;
}

function minuteOf(groups: Record<string, string | undefined>): number | null {
  if (groups.colonMinutes !== undefined) {
    return TWO_DIGITS.test(groups.colonMinutes) ? Number(groups.colonMinutes) : null;
  }
  if (groups.half !== undefined) return 30;
  if (groups.minuteNumeral !== undefined) return parseChineseNumber(groups.minuteNumeral);
  return 0;
}

/** The 24-hour reading of an hour said with a period word, or null when the pair is unclear. */
function withPeriod(period: PeriodWord, hour: number): number | null {
  if (hour < 1 || hour > 12) return null;
  switch (period) {
    case '凌晨':
      return hour === 12 ? 0 : hour;
    case '早上':
      return hour;
    case '上午':
      return hour === 12 ? null : hour;
    case '中午':
      return hour === 12 ? 12 : null;
    case '下午':
      return hour < 12 ? hour + 12 : hour;
    case '晚上':
      return hour === 12 ? null : hour + 12;
  }
}

function clearReading(match: RegExpExecArray, source: string): ClockReading | null {
  const groups = match.groups ?? {};
  const start = match.index;
  const end = start + match[0].length;
  if (groups.tail !== undefined) return null;
  if (ADJACENT_NUMBER.test(source.charAt(start - 1)) || ADJACENT_NUMBER.test(source.charAt(end))) return null;
  const hour = parseChineseNumber(groups.hour ?? '');
  const minute = minuteOf(groups);
  if (hour === null || minute === null || minute > 59 || hour > 23) return null;
  const period = groups.period;
  if (period !== undefined && isPeriodWord(period)) {
    const reading = withPeriod(period, hour);
    return reading === null ? null : { hour: reading, minute };
  }
  // A bare 点 hour up to 12 could be morning or afternoon.
  const pointForm = groups.colonMinutes === undefined;
  return pointForm && hour <= 12 ? null : { hour, minute };
}

function clockText(reading: ClockReading): string {
  return `${String(reading.hour).padStart(2, '0')}:${String(reading.minute).padStart(2, '0')}`;
}

/**
 * Clock times, with or without a period word, in a copy of the source whose dates
 * and reminder phrases are blanked out; adjacency is judged on the source itself.
 */
export function scanTimes(source: string, blankedText: string): TimeFindings {
  const matches = [...blankedText.matchAll(TIME_PATTERN)];
  const several = matches.length > 1;
  const issues: CaptureIssue[] = several ? ['multipleTimes'] : [];
  const readings = matches.map((match) => clearReading(match, source));
  if (readings.some((reading) => reading === null)) issues.push('unclearTime');
  const spans = matches.map((match, index) => ({
    start: match.index,
    end: match.index + match[0].length,
    uncertain: several || readings[index] === null,
  }));
  const only = readings.length === 1 ? readings[0] : null;
  return { spans, issues, time: only === null ? null : clockText(only), anyMatch: matches.length > 0 };
}
