import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { lunarInfo } from './lunarInfo';

// The first day of every lunar month 1901-2099 from python3-lunardate (tools/lunar-oracle/generate.py).
const oracle = JSON.parse(readFileSync(resolve(import.meta.dirname, '../../../tests/fixtures/lunar-oracle.json'), 'utf8')) as {
  monthStarts: string[];
};

// Month starts where a new moon falls within minutes of Beijing midnight: lunardate's table and
// the astronomical computation of the page's library put the first day one day apart.
const knownDisagreements = [
  '1933-07-22 1933 6 0',
  '1954-11-26 1954 11 0',
  '1956-12-03 1956 11 0',
  '1978-09-02 1978 8 0',
  '2057-09-28 2057 9 0',
];

function dayBefore(date: string): string {
  return new Date(Date.parse(`${date}T00:00:00Z`) - 86_400_000).toISOString().slice(0, 10);
}

describe('lunar dates agree with python3-lunardate', () => {
  it('on the first day of every month and the last day before it, but for five boundary months', () => {
    expect(oracle.monthStarts.length).toBeGreaterThan(2400);
    const disagreements: string[] = [];
    for (const line of oracle.monthStarts) {
      const [date, year, month, leap] = line.split(' ');
      const lunar = lunarInfo(date).lunar;
      const expected = { year: Number(year), month: Number(month), day: 1, leap: leap === '1' };
      const previous = date === '1901-01-01' ? null : lunarInfo(dayBefore(date)).lunar;
      if (JSON.stringify(lunar) !== JSON.stringify(expected) || (previous !== null && previous.day < 29)) disagreements.push(line);
    }
    expect(disagreements).toEqual(knownDisagreements);
  });
});
