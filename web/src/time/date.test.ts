import { describe, expect, it } from 'vitest';
import { validateDate } from './date';

describe('validateDate', () => {
  it.each(['2024-02-29', '2000-02-29', '0001-01-01', '9999-12-31', '2026-04-30'])('accepts %s unchanged', (text) => {
    expect(validateDate(text)).toBe(text);
  });

  it.each([
    '0000-01-01', '2026-2-01', '2026-02-29', '1900-02-29', '2026-04-31', '2026-13-01', '2026-00-10', '2026-01-00',
    ' 2026-01-01', '2026-01-01\n', '2026-01-01T00:00', '+02026-01-01', '２０２６-01-01', '', 20260101, null,
  ])('refuses %j with the caller field', (value) => {
    expect(() => validateDate(value, 'schedule.date')).toThrow(
      expect.objectContaining({ name: 'DomainError', code: 'INVALID_DATE', field: 'schedule.date', message: 'INVALID_DATE' }),
    );
  });

  it('defaults the field to "date"', () => {
    expect(() => validateDate('x')).toThrow(expect.objectContaining({ field: 'date' }));
  });
});
