import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { createIterationBudget } from '../record/rules/iterationBudget';
import { iterateRule } from '../record/rules/iterateRule';
import { parseRecurrenceRules } from '../record/rules/parseRecurrenceRules';
import { historicalTimeZone } from './historicalTimeZone';

// Offset changes from 1970 to 2037 by Python's zoneinfo (tools/zone-data/zoneinfo-transitions.py).
const oracle = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../../tests/fixtures/zoneinfo-transitions.json'), 'utf8'),
) as { zones: { [zone: string]: Array<[number, number, number]> } };

// Changes where Debian's release and the package's 2026d data differ: Morocco keeps +01 from
// 2026 on in 2026d; the package writes Tehran's 1979 change at 0:00 instead of 24:00 and
// London's 1971 line end without its "u" (UTC) mark, so both read that change one day and
// one hour off.
const ALLOWED: { readonly [zone: string]: (at: number) => boolean } = {
  'Africa/Casablanca': (at) => at >= Date.UTC(2026, 0, 1) / 1000,
  'Asia/Tehran': (at) => at === Date.UTC(1979, 4, 26, 20, 30) / 1000,
  'Europe/London': (at) => at === Date.UTC(1971, 9, 31, 2) / 1000,
};

function seconds(compact: string): number {
  return Date.UTC(+compact.slice(0, 4), +compact.slice(4, 6) - 1, +compact.slice(6, 8), +compact.slice(9, 11), +compact.slice(11, 13), +compact.slice(13, 15)) / 1000;
}

function offsetSeconds(text: string): number {
  const sign = text.startsWith('-') ? -1 : 1;
  return sign * (+text.slice(1, 3) * 3600 + +text.slice(3, 5) * 60 + +(text.slice(5, 7) || 0));
}

/** Every change a VTIMEZONE block describes up to 2037: [UTC seconds, offset after]. */
function blockTransitions(block: string): Array<[number, number]> {
  const changes: Array<[number, number]> = [];
  for (const observance of block.split(/BEGIN:(?:STANDARD|DAYLIGHT)\n/).slice(1)) {
    const field = (name: string) => [...observance.matchAll(new RegExp(`^${name}:(.*)$`, 'gm'))].map((match) => match[1]);
    const from = offsetSeconds(field('TZOFFSETFROM')[0]);
    const to = offsetSeconds(field('TZOFFSETTO')[0]);
    const start = field('DTSTART')[0];
    const locals = [start, ...field('RDATE').flatMap((line) => line.split(','))];
    const [rule] = field('RRULE');
    if (rule !== undefined) {
      const date = `${start.slice(0, 4)}-${start.slice(4, 6)}-${start.slice(6, 8)}`;
      const schedule = { kind: 'allDay' as const, startDate: date, endDateExclusive: '9999-12-31' };
      const [parsed] = parseRecurrenceRules([`RRULE:${rule}`], schedule).rrules;
      for (const day of iterateRule(parsed, schedule, '2037-12-31', createIterationBudget())) {
        if (day.kind === 'date') locals.push(`${day.date.replaceAll('-', '')}${start.slice(8)}`);
      }
    }
    for (const local of new Set(locals)) changes.push([seconds(local) - from, to]);
  }
  return changes.sort((a, b) => a[0] - b[0]);
}

function offsetAt(changes: Array<[number, number]>, at: number): number | undefined {
  let offset: number | undefined;
  for (const [when, to] of changes) {
    if (when > at) break;
    offset = to;
  }
  return offset;
}

describe('historicalTimeZone', () => {
  it.each(Object.keys(oracle.zones))('%s agrees with zoneinfo at every change from 1970, one second before and after', async (zone) => {
    const { id, block } = await historicalTimeZone(zone);
    expect(id).toBe(zone);
    const changes = blockTransitions(block);
    const allowed = ALLOWED[zone] ?? (() => false);
    const disagreements = oracle.zones[zone].filter(
      ([at, before, after]) => !allowed(at) && (offsetAt(changes, at - 1) !== before || offsetAt(changes, at) !== after),
    );
    expect(disagreements.map(([at]) => new Date(at * 1000).toISOString())).toEqual([]);
  });

  it('maps links to their zone and keeps the block without TZURL', async () => {
    const shanghai = await historicalTimeZone('Asia/Chongqing');
    expect(shanghai.id).toBe('Asia/Shanghai');
    expect((await historicalTimeZone('prc')).id).toBe('Asia/Shanghai');
    expect(shanghai.block).toMatch(/^BEGIN:VTIMEZONE\nTZID:Asia\/Shanghai\nLAST-MODIFIED:20260912T193038Z\nX-LIC-LOCATION:Asia\/Shanghai\nX-PROLEPTIC-TZNAME:LMT\n/);
    expect(shanghai.block).not.toContain('TZURL');
    expect(shanghai.block.endsWith('END:VTIMEZONE\n')).toBe(true);
  });

  it('refuses a name without a zone', async () => {
    await expect(historicalTimeZone('Mars/Base')).rejects.toMatchObject({ code: 'INVALID_TIME_ZONE', field: 'ics.timeZone' });
  });
});
