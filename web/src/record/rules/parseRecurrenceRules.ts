// Reading a recurrence set's RRULE, RDATE and EXDATE lines for its series.
import ICAL from 'ical.js';
import { DomainError } from '../../errors/domainError';
import { dateTextOfDayNumber, epochSecondsOfInstantText, SECONDS_PER_DAY } from '../../time/civil';
import { createIterationBudget } from './iterationBudget';
import { iterateRule } from './iterateRule';
import { zoneOffsetTable } from '../../time/zoneOffsets';
import { occurrenceStartKey, seriesStart } from './originalStart';
import { readRecurrenceLine, type RecurrenceLine } from './recurrenceLine';
import { recurrenceLimits } from './recurrenceLimits';
import type { OriginalStart, ParsedRule, ParsedRules, SeriesSchedule } from './recurrenceTypes';
import { parseRecurrenceValue } from './recurrenceValue';
import { matchesRuleFilters } from './ruleFilters';
import { readRuleShape, splitRuleParts } from './ruleParts';

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** The series' first local date: the all-day start, or the timed start's date in the series zone. */
export function seriesFirstLocalDate(schedule: SeriesSchedule): string {
  if (schedule.kind === 'allDay') return schedule.startDate;
  const start = epochSecondsOfInstantText(schedule.start);
  return dateTextOfDayNumber(Math.floor((start + zoneOffsetTable(schedule.timeZone).offsetAt(start)) / SECONDS_PER_DAY));
}

function readUntil(text: string | undefined, schedule: SeriesSchedule): string | null {
  if (text === undefined) return null;
  if (schedule.kind === 'allDay') {
    const until = parseRecurrenceValue(text, { VALUE: 'DATE' }, schedule);
    if (until.kind !== 'date' || until.date < schedule.startDate) refuse('recurrence.until');
    return until.date;
  }
  if (!text.endsWith('Z')) refuse('recurrence.until');
  const until = parseRecurrenceValue(text, {}, schedule);
  if (until.kind !== 'instant' || until.instant < schedule.start) refuse('recurrence.until');
  return until.instant;
}

function libraryAccepts(iterationText: string): boolean {
  try {
    ICAL.Recur.fromString(iterationText);
    return true;
  } catch {
    return false;
  }
}

function readRule(line: RecurrenceLine, text: string, schedule: SeriesSchedule): ParsedRule {
  const parts = splitRuleParts(line.value);
  readRuleShape(parts);
  const until = readUntil(parts.get('UNTIL'), schedule);
  const firstDate = seriesFirstLocalDate(schedule);
  if (!matchesRuleFilters(firstDate, parts, firstDate)) refuse('recurrence.dtstartMismatch');
  const iterationText = [...parts].filter(([name]) => name !== 'COUNT' && name !== 'UNTIL').map(([name, value]) => `${name}=${value}`).join(';');
  if (!libraryAccepts(iterationText)) refuse('recurrence.rule');
  const countText = parts.get('COUNT');
  const rule: ParsedRule = { line: text, parts, iterationText, count: countText === undefined ? null : Number(countText), until, firstDate };
  const [firstStart] = iterateRule(rule, schedule, firstDate, createIterationBudget());
  if (firstStart === undefined || occurrenceStartKey(firstStart) !== occurrenceStartKey(seriesStart(schedule))) {
    refuse('recurrence.dtstartMismatch');
  }
  return rule;
}

/**
 * Reads a recurrence set's lines for its series: at most one RRULE, any RDATE and EXDATE
 * lines. The list is accepted whole or refused with the first failing rule.
 */
export function parseRecurrenceRules(lines: unknown, schedule: SeriesSchedule): ParsedRules {
  if (!Array.isArray(lines) || lines.length === 0 || lines.length > recurrenceLimits.rules) refuse('recurrence.rules');
  const read = lines.map(readRecurrenceLine);
  const rdates: OriginalStart[] = [];
  const exdates: OriginalStart[] = [];
  for (const line of read) {
    if (line.property === 'RRULE') continue;
    const into = line.property === 'RDATE' ? rdates : exdates;
    for (const value of line.value.split(',')) into.push(parseRecurrenceValue(value, line.parameters, schedule));
  }
  const ruleIndexes = read.flatMap((line, index) => (line.property === 'RRULE' ? [index] : []));
  if (ruleIndexes.length > 1) refuse('recurrence.multipleRules');
  const rrules = ruleIndexes.map((index) => readRule(read[index], lines[index] as string, schedule));
  return { rrules, rdates, exdates };
}
