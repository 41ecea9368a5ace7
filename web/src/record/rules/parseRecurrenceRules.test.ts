import { describe, expect, it } from 'vitest';
import { failure } from '../testRecords';
import { createIterationBudget } from './iterationBudget';
import { iterateRule } from './iterateRule';
import { parseRecurrenceRules } from './parseRecurrenceRules';
import type { SeriesSchedule } from './recurrenceTypes';

const ALL_DAY: SeriesSchedule = { kind: 'allDay', startDate: '2026-05-06', endDateExclusive: '2026-05-07' };
// Wednesday 2026-05-06 09:00 in Shanghai.
const TIMED: SeriesSchedule = { kind: 'timed', start: '2026-05-06T01:00:00Z', end: '2026-05-06T02:00:00Z', timeZone: 'Asia/Shanghai' };
const PARIS: SeriesSchedule = { kind: 'timed', start: '2026-03-27T01:30:00Z', end: '2026-03-27T02:30:00Z', timeZone: 'Europe/Paris' };

describe('refusals of recurrence lines', () => {
  const long = `RRULE:FREQ=DAILY;${'INTERVAL=1;'.repeat(400)}`.slice(0, 4097);
  const cases: ReadonlyArray<readonly [string, unknown, SeriesSchedule, string, string]> = [
    ['empty list', [], TIMED, 'INVALID_RECURRENCE', 'recurrence.rules'],
    ['101 lines', Array(101).fill('RDATE:20260601T010000Z'), TIMED, 'INVALID_RECURRENCE', 'recurrence.rules'],
    ['not a list', 'RRULE:FREQ=DAILY', TIMED, 'INVALID_RECURRENCE', 'recurrence.rules'],
    ['line not text', [7], TIMED, 'INVALID_RECURRENCE', 'recurrence.line'],
    ['line of 4097 units', [long], TIMED, 'INVALID_RECURRENCE', 'recurrence.line'],
    ['line feed', ['RRULE:FREQ=DAILY\n'], TIMED, 'INVALID_RECURRENCE', 'recurrence.line'],
    ['unknown property', ['EXRULE:FREQ=DAILY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.property'],
    ['lower-case property', ['rrule:FREQ=DAILY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.property'],
    ['empty value', ['RRULE:'], TIMED, 'INVALID_RECURRENCE', 'recurrence.property'],
    ['RRULE with TZID', ['RRULE;TZID=Asia/Shanghai:FREQ=DAILY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.parameter'],
    ['unknown parameter', ['RDATE;X-A=1:20260601T010000Z'], TIMED, 'INVALID_RECURRENCE', 'recurrence.parameter'],
    ['parameter twice', ['RDATE;VALUE=DATE;VALUE=DATE:20260601'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.parameter'],
    ['empty parameter', ['RDATE;TZID=:20260601T010000'], TIMED, 'INVALID_RECURRENCE', 'recurrence.parameter'],
    ['part without value', ['RRULE:FREQ=DAILY;COUNT='], TIMED, 'INVALID_RECURRENCE', 'recurrence.rulePart'],
    ['part twice', ['RRULE:FREQ=DAILY;FREQ=DAILY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.rulePart'],
    ['BYHOUR', ['RRULE:FREQ=DAILY;BYHOUR=9'], TIMED, 'INVALID_RECURRENCE', 'recurrence.rulePart'],
    ['two equals signs', ['RRULE:FREQ=DAILY;COUNT=1=2'], TIMED, 'INVALID_RECURRENCE', 'recurrence.rulePart'],
    ['no FREQ', ['RRULE:COUNT=2'], TIMED, 'INVALID_RECURRENCE', 'recurrence.frequency'],
    ['HOURLY', ['RRULE:FREQ=HOURLY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.frequency'],
    ['INTERVAL=0', ['RRULE:FREQ=DAILY;INTERVAL=0'], TIMED, 'INVALID_RECURRENCE', 'recurrence.interval'],
    ['INTERVAL=1001', ['RRULE:FREQ=DAILY;INTERVAL=1001'], TIMED, 'INVALID_RECURRENCE', 'recurrence.interval'],
    ['COUNT=10001', ['RRULE:FREQ=DAILY;COUNT=10001'], TIMED, 'INVALID_RECURRENCE', 'recurrence.count'],
    ['COUNT with UNTIL', ['RRULE:FREQ=DAILY;COUNT=2;UNTIL=20260601T000000Z'], TIMED, 'INVALID_RECURRENCE', 'recurrence.count'],
    ['WKST', ['RRULE:FREQ=WEEKLY;WKST=XX'], TIMED, 'INVALID_RECURRENCE', 'recurrence.wkst'],
    ['BYMONTH=13', ['RRULE:FREQ=YEARLY;BYMONTH=13'], TIMED, 'INVALID_RECURRENCE', 'recurrence.BYMONTH'],
    ['BYMONTHDAY=0', ['RRULE:FREQ=MONTHLY;BYMONTHDAY=0'], TIMED, 'INVALID_RECURRENCE', 'recurrence.BYMONTHDAY'],
    ['BYMONTHDAY=-32', ['RRULE:FREQ=MONTHLY;BYMONTHDAY=-32'], TIMED, 'INVALID_RECURRENCE', 'recurrence.BYMONTHDAY'],
    ['BYSETPOS=367', ['RRULE:FREQ=MONTHLY;BYDAY=WE;BYSETPOS=367'], TIMED, 'INVALID_RECURRENCE', 'recurrence.BYSETPOS'],
    ['WEEKLY with BYMONTHDAY', ['RRULE:FREQ=WEEKLY;BYMONTHDAY=1'], TIMED, 'INVALID_RECURRENCE', 'recurrence'],
    ['BYSETPOS alone', ['RRULE:FREQ=MONTHLY;BYSETPOS=1'], TIMED, 'INVALID_RECURRENCE', 'recurrence'],
    ['BYDAY=6MO monthly', ['RRULE:FREQ=MONTHLY;BYDAY=6MO'], TIMED, 'INVALID_RECURRENCE', 'recurrence.byday'],
    ['ordinal with WEEKLY', ['RRULE:FREQ=WEEKLY;BYDAY=1WE'], TIMED, 'INVALID_RECURRENCE', 'recurrence.byday'],
    ['ordinal 0', ['RRULE:FREQ=YEARLY;BYDAY=0WE'], TIMED, 'INVALID_RECURRENCE', 'recurrence.byday'],
    ['ordinal 54', ['RRULE:FREQ=YEARLY;BYDAY=54WE'], TIMED, 'INVALID_RECURRENCE', 'recurrence.byday'],
    ['three-digit ordinal', ['RRULE:FREQ=YEARLY;BYDAY=001WE'], TIMED, 'INVALID_RECURRENCE', 'recurrence.byday'],
    ['timed UNTIL without time', ['RRULE:FREQ=DAILY;UNTIL=20260510'], TIMED, 'INVALID_RECURRENCE', 'recurrence.until'],
    ['UNTIL before start', ['RRULE:FREQ=DAILY;UNTIL=20260506T005959Z'], TIMED, 'INVALID_RECURRENCE', 'recurrence.until'],
    ['all-day UNTIL before start', ['RRULE:FREQ=DAILY;UNTIL=20260505'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.until'],
    ['all-day UNTIL date-time', ['RRULE:FREQ=DAILY;UNTIL=20260510T000000Z'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.date'],
    ['UNTIL impossible date', ['RRULE:FREQ=DAILY;UNTIL=20260231T000000Z'], TIMED, 'INVALID_DATE', 'instant'],
    ['start not on the rule', ['RRULE:FREQ=MONTHLY;BYDAY=-1FR'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.dtstartMismatch'],
    ['start not picked by BYSETPOS', ['RRULE:FREQ=MONTHLY;BYDAY=WE;BYSETPOS=-1'], TIMED, 'INVALID_RECURRENCE', 'recurrence.dtstartMismatch'],
    ['two rules', ['RRULE:FREQ=DAILY', 'RRULE:FREQ=WEEKLY'], TIMED, 'INVALID_RECURRENCE', 'recurrence.multipleRules'],
    ['RDATE floating', ['RDATE:20260601T010000'], TIMED, 'INVALID_RECURRENCE', 'recurrence.floating'],
    ['RDATE in a gap', ['RDATE;TZID=Europe/Paris:20260329T023000'], PARIS, 'INVALID_RECURRENCE', 'recurrence.nonexistent'],
    ['RDATE unknown zone', ['RDATE;TZID=Mars/Base:20260601T010000'], TIMED, 'INVALID_TIME_ZONE', 'timeZone'],
    ['RDATE UTC with TZID', ['RDATE;TZID=Asia/Shanghai:20260601T010000Z'], TIMED, 'INVALID_RECURRENCE', 'recurrence'],
    ['RDATE VALUE=DATE on timed', ['RDATE;VALUE=DATE:20260601'], TIMED, 'INVALID_RECURRENCE', 'recurrence.value'],
    ['RDATE date on timed', ['RDATE:20260601'], TIMED, 'INVALID_RECURRENCE', 'recurrence.dateTime'],
    ['RDATE hour 24', ['RDATE:20260601T240000Z'], TIMED, 'INVALID_INSTANT', 'instant'],
    ['all-day RDATE without VALUE', ['RDATE:20260601'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.date'],
    ['all-day RDATE with TZID', ['RDATE;VALUE=DATE;TZID=UTC:20260601'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.date'],
    ['all-day RDATE 31 June', ['RDATE;VALUE=DATE:20260631'], ALL_DAY, 'INVALID_DATE', 'date'],
    ['empty RDATE entry', ['RDATE;VALUE=DATE:20260601,'], ALL_DAY, 'INVALID_RECURRENCE', 'recurrence.date'],
  ];
  it.each(cases)('%s', (_name, lines, schedule, code, field) => {
    expect(failure(() => parseRecurrenceRules(lines, schedule))).toEqual({ code, field });
  });

  it('accepts 100 lines and a line of 4096 units', () => {
    expect(parseRecurrenceRules(Array(100).fill('RDATE:20260601T010000Z'), TIMED).rdates).toHaveLength(100);
    const line = `RDATE:${Array(256).fill('20260601T010000Z').join(',')}`.slice(0, 4096);
    expect(line.length).toBe(4096);
    expect(failure(() => parseRecurrenceRules([line], TIMED))).toEqual({ code: 'INVALID_RECURRENCE', field: 'recurrence.dateTime' });
  });
});

function starts(lines: string[], schedule: SeriesSchedule, lastDate: string): string[] {
  const [rule] = parseRecurrenceRules(lines, schedule).rrules;
  return iterateRule(rule, schedule, lastDate, createIterationBudget()).map((start) =>
    start.kind === 'date' ? start.date : start.instant,
  );
}

describe('rule iteration', () => {
  it('last Friday of every month on a series starting on one', () => {
    const schedule: SeriesSchedule = { kind: 'allDay', startDate: '2026-01-30', endDateExclusive: '2026-01-31' };
    expect(starts(['RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=4'], schedule, '2030-01-01')).toEqual([
      '2026-01-30', '2026-02-27', '2026-03-27', '2026-04-24',
    ]);
  });

  it('weekly on Monday, Wednesday and Friday from a Wednesday', () => {
    expect(starts(['RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=5'], TIMED, '2030-01-01')).toEqual([
      '2026-05-06T01:00:00Z', '2026-05-08T01:00:00Z', '2026-05-11T01:00:00Z', '2026-05-13T01:00:00Z', '2026-05-15T01:00:00Z',
    ]);
  });

  it('monthly on the 31st skips short months without counting them', () => {
    const schedule: SeriesSchedule = { kind: 'allDay', startDate: '2026-01-31', endDateExclusive: '2026-02-01' };
    expect(starts(['RRULE:FREQ=MONTHLY;COUNT=4'], schedule, '2030-01-01')).toEqual(['2026-01-31', '2026-03-31', '2026-05-31', '2026-07-31']);
  });

  it('drops the gap occurrence without counting it', () => {
    expect(starts(['RRULE:FREQ=DAILY;COUNT=3'], PARIS, '2030-01-01')).toEqual([
      '2026-03-27T01:30:00Z', '2026-03-28T01:30:00Z', '2026-03-30T00:30:00Z',
    ]);
  });

  it('stops at UNTIL and at the last date', () => {
    expect(starts(['RRULE:FREQ=DAILY;UNTIL=20260508T010000Z'], TIMED, '2030-01-01')).toHaveLength(3);
    expect(starts(['RRULE:FREQ=DAILY'], TIMED, '2026-05-09')).toHaveLength(4);
  });

  it('refuses a scan it cannot pay for, and a dense rule that runs out', () => {
    const [daily] = parseRecurrenceRules(['RRULE:FREQ=DAILY'], TIMED).rrules;
    expect(failure(() => iterateRule(daily, TIMED, '2060-01-01', createIterationBudget()))).toEqual({
      code: 'EXPANSION_LIMIT', field: 'recurrence.scanSpan',
    });
    const [yearly] = parseRecurrenceRules(['RRULE:FREQ=YEARLY;BYDAY=WE'], TIMED).rrules;
    expect(failure(() => iterateRule(yearly, TIMED, '2060-01-01', createIterationBudget()))).toEqual({
      code: 'EXPANSION_LIMIT', field: 'recurrence.iterations',
    });
  });

  it('shares one budget between calls', () => {
    const [daily] = parseRecurrenceRules(['RRULE:FREQ=DAILY'], TIMED).rrules;
    const budget = createIterationBudget();
    iterateRule(daily, TIMED, '2030-05-06', budget);
    expect(budget.remaining).toBe(10_000 - 2 * (4 * 365 + 1 + 1));
    expect(failure(() => iterateRule(daily, TIMED, '2050-05-06', budget)).field).toBe('recurrence.scanSpan');
  });
});
