import { describe, expect, it } from 'vitest';
import { franceHolidaysAlsaceMoselle, franceHolidaysMetropole } from './franceHolidays';

/** Easter Sunday by Gauss's method with the lunar and solar corrections, as "YYYY-MM-DD". */
function gaussEaster(year: number): string {
  const k = Math.floor(year / 100);
  const m = 15 + Math.floor((3 * k + 3) / 4) - Math.floor((8 * k + 13) / 25);
  const s = 2 - Math.floor((3 * k + 3) / 4);
  const a = year % 19;
  const d = (19 * a + m) % 30;
  const r = Math.floor((d + Math.floor(a / 11)) / 29);
  const og = 21 + d - r;
  const sz = 7 - ((year + Math.floor(year / 4) + s) % 7);
  const oe = 7 - ((og - sz) % 7);
  const os = og + oe; // day of March, may run into April
  return new Date(Date.UTC(year, 2, os)).toISOString().slice(0, 10);
}

const shift = (date: string, days: number): string =>
  new Date(Date.parse(`${date}T00:00:00Z`) + days * 86_400_000).toISOString().slice(0, 10);

describe('French public holiday tables', () => {
  it('holds 285 and 337 dates for 2006 to 2031', () => {
    expect(Object.keys(franceHolidaysMetropole)).toHaveLength(285);
    expect(Object.keys(franceHolidaysAlsaceMoselle)).toHaveLength(337);
  });

  it('agrees with a separate Easter computation every year', () => {
    expect(gaussEaster(2024)).toBe('2024-03-31');
    expect(gaussEaster(2019)).toBe('2019-04-21');
    for (let year = 2006; year <= 2031; year += 1) {
      const easter = gaussEaster(year);
      const metropole = Object.keys(franceHolidaysMetropole).filter((date) => date.startsWith(`${year}-`));
      const alsace = Object.keys(franceHolidaysAlsaceMoselle).filter((date) => date.startsWith(`${year}-`));
      const collision = year === 2008 ? 1 : 0;
      expect(metropole, `${year}`).toHaveLength(11 - collision);
      expect(alsace, `${year}`).toHaveLength(13 - collision);
      for (const table of [franceHolidaysMetropole, franceHolidaysAlsaceMoselle]) {
        expect(table[shift(easter, 1)]).toBe('easterMonday');
        expect(table[shift(easter, 39)]).toBe('ascension');
        expect(table[shift(easter, 50)]).toBe('whitMonday');
        expect(table[`${year}-07-14`]).toBe('bastille');
      }
      expect(franceHolidaysAlsaceMoselle[shift(easter, -2)]).toBe('goodFriday');
      expect(franceHolidaysMetropole[shift(easter, -2)]).toBeUndefined();
      expect(franceHolidaysAlsaceMoselle[`${year}-12-26`]).toBe('stStephen');
    }
  });

  it('keeps the Easter-based festival where two rules meet', () => {
    expect(franceHolidaysMetropole['2008-05-01']).toBe('ascension');
    expect(franceHolidaysAlsaceMoselle['2008-05-01']).toBe('ascension');
  });
});
