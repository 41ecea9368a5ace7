import { describe, expect, it } from 'vitest';
import { validateTimeZone } from './timeZone';

describe('validateTimeZone', () => {
  it.each(['UTC', 'Asia/Shanghai', 'Europe/Paris', 'America/Argentina/Buenos_Aires', 'Etc/GMT+8', 'asia/shanghai'])(
    'accepts %s as written',
    (zone) => {
      expect(validateTimeZone(zone)).toBe(zone);
      expect(validateTimeZone(zone)).toBe(zone);
    },
  );

  it.each(['', '+08:00', '-05:00', 'A'.repeat(101), 'Mars/Olympus', 'Asia/Shanghai ', '2026-01-01T00:00[Asia/Shanghai]', 8, null])(
    'refuses %j with the caller field',
    (zone) => {
      expect(() => validateTimeZone(zone, 'schedule.timeZone')).toThrow(
        expect.objectContaining({ code: 'INVALID_TIME_ZONE', field: 'schedule.timeZone' }),
      );
    },
  );

  it('defaults the field to "timeZone"', () => {
    expect(() => validateTimeZone('')).toThrow(expect.objectContaining({ field: 'timeZone' }));
  });
});
