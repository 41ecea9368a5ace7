import { Temporal } from 'temporal-polyfill';
import { describe, expect, it } from 'vitest';
import { epochMillisecondsOfInstant } from './instantMilliseconds';

describe('epochMillisecondsOfInstant', () => {
  it.each([
    '2026-10-14T09:30:00Z',
    '2026-10-14T09:30:00.5Z',
    '2026-10-14T09:30:00.05Z',
    '2026-10-14T09:30:00.123Z',
    '2026-10-14T09:30:00.123456789Z',
    '2024-02-29T23:59:59Z',
    '0001-01-01T00:00:00Z',
    '9999-12-31T23:59:59.999Z',
    '1969-12-31T23:59:59.001Z',
    '2026-10-14T11:30:00+02:00',
  ])('reads %s as the zone library does', (text) => {
    expect(epochMillisecondsOfInstant(text)).toBe(Temporal.Instant.from(text).epochMilliseconds);
  });

  it.each(['2026-02-30T00:00:00Z', '2026-02-28T24:00:00Z', '2026-13-01T00:00:00Z', '2026-01-01T00:60:00Z'])('refuses %s as the zone library does', (text) => {
    expect(() => Temporal.Instant.from(text)).toThrow();
    expect(() => epochMillisecondsOfInstant(text)).toThrow();
  });
});
