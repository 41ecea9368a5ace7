import { describe, expect, it } from 'vitest';
import { formatYearRanges } from './formatYearRanges';

describe('formatYearRanges', () => {
  it.each([
    [[2022, 2020, 2023], '2020、2022–2023'],
    [Array.from({ length: 12 }, (_, index) => 2020 + index), '2020–2031'],
    [[2026, 2025], '2025–2026'],
    [[2024], '2024'],
    [[], ''],
    [[2030, 2030, 2028], '2028、2030'],
  ])('%j gives %s', (years, text) => {
    expect(formatYearRanges(years)).toBe(text);
  });
});
