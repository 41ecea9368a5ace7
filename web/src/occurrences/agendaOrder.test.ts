import { describe, expect, it } from 'vitest';
import { sortByStart, type ItemStart } from './agendaOrder';

interface Item {
  readonly name: string;
  readonly start: ItemStart;
}

const at = (name: string, instant: string): Item => ({ name, start: { instant } });
const on = (name: string, date: string): Item => ({ name, start: { date } });

function order(items: Item[], timeZone: string): string[] {
  return sortByStart(items, (item) => item.start, (a, b) => a.name.localeCompare(b.name), timeZone).map((item) => item.name);
}

describe('sortByStart', () => {
  it.each([
    // 21:00 on 03-10 in New York is 02:00Z on 03-11: it still comes before the all-day item of 03-11.
    ['America/New_York', [on('allDay 03-11', '2026-03-11'), at('21:00 03-10', '2026-03-11T01:00:00Z')], ['21:00 03-10', 'allDay 03-11']],
    // 07:00 and 09:00 on 03-11 in Shanghai fall on either side of 00:00Z: both come after the all-day item of 03-11.
    [
      'Asia/Shanghai',
      [at('09:00 03-11', '2026-03-11T01:00:00Z'), at('07:00 03-11', '2026-03-10T23:00:00Z'), on('allDay 03-11', '2026-03-11')],
      ['allDay 03-11', '07:00 03-11', '09:00 03-11'],
    ],
    [
      'Europe/Paris',
      [at('00:30 03-11', '2026-03-10T23:30:00Z'), on('date 03-10', '2026-03-10'), at('23:30 03-10', '2026-03-10T22:30:00Z')],
      ['date 03-10', '23:30 03-10', '00:30 03-11'],
    ],
    ['UTC', [at('b', '2026-03-10T08:00:00Z'), at('a', '2026-03-10T08:00:00Z'), on('d', '2026-03-10'), on('c', '2026-03-10')], ['c', 'd', 'a', 'b']],
    ['UTC', [at('late', '2026-03-10T08:00:00.5Z'), at('early', '2026-03-10T08:00:00Z')], ['early', 'late']],
  ])('in %s', (zone, items, expected) => {
    expect(order(items, zone)).toEqual(expected);
  });
});
