import { describe, expect, it } from 'vitest';
import { validateInstant } from './instant';

describe('validateInstant', () => {
  it.each([
    ['2026-01-01T08:00:00+08:00', '2026-01-01T00:00:00Z'],
    ['2026-03-29T09:00:00+02:00', '2026-03-29T07:00:00Z'],
    ['2026-01-01T00:00:00.120Z', '2026-01-01T00:00:00.12Z'],
    ['2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00Z'],
    ['2026-01-01T00:00:00.5Z', '2026-01-01T00:00:00.5Z'],
    ['2026-01-01T00:00:00.000000001Z', '2026-01-01T00:00:00.000000001Z'],
    ['2025-12-31T23:30:00-00:45', '2026-01-01T00:15:00Z'],
    ['2024-02-29T23:00:00-23:59', '2024-03-01T22:59:00Z'],
    ['0001-01-01T00:00:00Z', '0001-01-01T00:00:00Z'],
    ['9999-12-31T23:59:59.999999999Z', '9999-12-31T23:59:59.999999999Z'],
  ])('normalises %s to %s, itself a fixed point', (input, canonical) => {
    expect(validateInstant(input)).toBe(canonical);
    expect(validateInstant(canonical)).toBe(canonical);
  });

  it.each([
    ['2026-01-01T23:59:60Z', 'INVALID_INSTANT'],
    ['2026-01-01T24:00:00Z', 'INVALID_INSTANT'],
    ['2026-01-01T10:60:00Z', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00+24:00', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00+05:60', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00', 'INVALID_INSTANT'],
    ['2026-01-01T10:00Z', 'INVALID_INSTANT'],
    ['2026-01-01t10:00:00z', 'INVALID_INSTANT'],
    ['2026-01-01 10:00:00Z', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00.Z', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00.1234567890Z', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00+0800', 'INVALID_INSTANT'],
    ['2026-01-01T10:00:00Z ', 'INVALID_INSTANT'],
    [1767225600000, 'INVALID_INSTANT'],
    ['2026-02-30T10:00:00Z', 'INVALID_DATE'],
    ['2026-02-30T24:00:00Z', 'INVALID_DATE'],
    ['0000-01-01T00:00:00Z', 'INVALID_DATE'],
    ['0001-01-01T00:00:00+01:00', 'INVALID_INSTANT'],
    ['9999-12-31T23:00:00-01:00', 'INVALID_INSTANT'],
  ])('refuses %j with %s and the caller field', (value, code) => {
    expect(() => validateInstant(value, 'createdAt')).toThrow(expect.objectContaining({ code, field: 'createdAt' }));
  });

  it('refuses a fraction when whole seconds are required, but not a zero fraction', () => {
    expect(() => validateInstant('2026-01-01T00:00:00.120Z', 'schedule.start', true)).toThrow(
      expect.objectContaining({ code: 'INVALID_INSTANT', field: 'schedule.start' }),
    );
    expect(validateInstant('2026-01-01T08:00:00.000+08:00', 'schedule.start', true)).toBe('2026-01-01T00:00:00Z');
  });
});
