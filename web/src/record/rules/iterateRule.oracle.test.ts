import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createIterationBudget } from './iterationBudget';
import { iterateRule } from './iterateRule';
import { parseRecurrenceRules } from './parseRecurrenceRules';
import type { SeriesSchedule } from './recurrenceTypes';

// Rules and their starts from python3-dateutil and zoneinfo (tools/rrule-oracle/generate.py).
interface OracleCase {
  line: string;
  schedule: SeriesSchedule;
  lastDate: string;
  starts: string[];
}

const corpus = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../../../tests/fixtures/rrule-oracle.json'), 'utf8'),
) as { cases: OracleCase[] };

describe('rule iteration agrees with dateutil and zoneinfo', () => {
  it('covers the corpus', () => {
    expect(corpus.cases.length).toBeGreaterThanOrEqual(300);
  });

  it.each(corpus.cases.map((oracle, index) => [index, oracle.line, oracle] as const))('%i %s', (_index, _line, oracle) => {
    const [rule] = parseRecurrenceRules([oracle.line], oracle.schedule).rrules;
    const starts = iterateRule(rule, oracle.schedule, oracle.lastDate, createIterationBudget());
    expect(starts.map((start) => (start.kind === 'date' ? start.date : start.instant))).toEqual(oracle.starts);
  });
});
