import { describe, expect, it } from 'vitest';
import { localDateTimeCandidates, resolveLocalDateTime } from './localDateTime';

// Expected instants computed independently with Python's zoneinfo (Debian tzdata).
const CANDIDATES: ReadonlyArray<readonly [string, string, readonly string[]]> = [
  ['Europe/Paris', '2026-03-29T02:30', []],
  ['Europe/Paris', '2026-03-29T01:59:59', ['2026-03-29T00:59:59Z']],
  ['Europe/Paris', '2026-03-29T03:00', ['2026-03-29T01:00:00Z']],
  ['Europe/Paris', '2026-10-25T02:30', ['2026-10-25T00:30:00Z', '2026-10-25T01:30:00Z']],
  ['Europe/Paris', '2026-10-25T02:00', ['2026-10-25T00:00:00Z', '2026-10-25T01:00:00Z']],
  ['Europe/Paris', '2026-10-25T03:00', ['2026-10-25T02:00:00Z']],
  ['Europe/Paris', '2026-10-25T01:59:59', ['2026-10-24T23:59:59Z']],
  ['America/New_York', '2026-03-08T02:00', []],
  ['America/New_York', '2026-03-08T02:59:59', []],
  ['America/New_York', '2026-03-08T03:00', ['2026-03-08T07:00:00Z']],
  ['America/New_York', '2026-11-01T01:30', ['2026-11-01T05:30:00Z', '2026-11-01T06:30:00Z']],
  ['America/New_York', '2026-11-01T00:59:59', ['2026-11-01T04:59:59Z']],
  ['America/New_York', '2026-11-01T02:00', ['2026-11-01T07:00:00Z']],
  ['Asia/Shanghai', '2026-07-01T12:00', ['2026-07-01T04:00:00Z']],
  ['Asia/Shanghai', '1988-04-17T02:30', []],
  ['Asia/Shanghai', '1988-09-11T00:30', ['1988-09-10T15:30:00Z']],
  ['America/Santiago', '2026-09-06T00:00', []],
  ['America/Santiago', '2026-09-06T00:30', []],
  ['America/Santiago', '2026-09-06T01:00', ['2026-09-06T04:00:00Z']],
  ['America/Santiago', '2026-04-04T23:30', ['2026-04-05T02:30:00Z', '2026-04-05T03:30:00Z']],
  ['America/Santiago', '2026-04-05T00:00', ['2026-04-05T04:00:00Z']],
  ['Australia/Lord_Howe', '2026-10-04T02:00', []],
  ['Australia/Lord_Howe', '2026-10-04T02:15', []],
  ['Australia/Lord_Howe', '2026-10-04T02:30', ['2026-10-03T15:30:00Z']],
  ['Australia/Lord_Howe', '2026-04-05T01:30', ['2026-04-04T14:30:00Z', '2026-04-04T15:00:00Z']],
  ['Australia/Lord_Howe', '2026-04-05T01:45', ['2026-04-04T14:45:00Z', '2026-04-04T15:15:00Z']],
  ['Australia/Lord_Howe', '2026-04-05T02:00', ['2026-04-04T15:30:00Z']],
  ['Australia/Lord_Howe', '2026-04-05T01:29:59', ['2026-04-04T14:29:59Z']],
];

describe('localDateTimeCandidates', () => {
  it.each(CANDIDATES)('%s %s', (zone, local, expected) => {
    expect(localDateTimeCandidates(local, zone)).toEqual(expected);
  });

  it('counts given seconds and reads a missing second as 0', () => {
    expect(localDateTimeCandidates('2026-01-01T08:00:07', 'Asia/Shanghai')).toEqual(['2026-01-01T00:00:07Z']);
    expect(localDateTimeCandidates('2026-01-01T08:00', 'Asia/Shanghai')).toEqual(['2026-01-01T00:00:00Z']);
  });

  it.each([
    '2026-02-30T10:00', '0000-01-01T10:00', '2026-01-01T24:00', '2026-01-01T10:60', '2026-01-01T10:00:60',
    '2026-01-01T10:00:00Z', '2026-01-01T10:00:00.5', '2026-01-01T10', '2026-01-01 10:00', '0001-01-01T00:00', 42,
  ])('refuses %j as INVALID_INSTANT "localDateTime"', (local) => {
    expect(() => localDateTimeCandidates(local, 'Asia/Shanghai')).toThrow(
      expect.objectContaining({ code: 'INVALID_INSTANT', field: 'localDateTime' }),
    );
  });

  it('reports a bad zone before a bad local date-time', () => {
    expect(() => localDateTimeCandidates('2026-02-30T10:00', '+08:00')).toThrow(
      expect.objectContaining({ code: 'INVALID_TIME_ZONE', field: 'timeZone' }),
    );
  });
});

describe('resolveLocalDateTime', () => {
  it.each([
    ['2026-10-25T02:30', 'earlier', '2026-10-25T00:30:00Z'],
    ['2026-10-25T02:30', 'later', '2026-10-25T01:30:00Z'],
    ['2026-07-01T09:00', 'reject', '2026-07-01T07:00:00Z'],
    ['2026-07-01T09:00', 'later', '2026-07-01T07:00:00Z'],
  ])('%s with %s gives %s', (local, choice, expected) => {
    expect(resolveLocalDateTime(local, 'Europe/Paris', choice)).toBe(expected);
  });

  it.each([
    ['2026-10-25T02:30', undefined, 'AMBIGUOUS_LOCAL_TIME', 'localDateTime'],
    ['2026-03-29T02:30', 'earlier', 'NONEXISTENT_LOCAL_TIME', 'localDateTime'],
    ['2026-03-29T02:30', 'nearest', 'NONEXISTENT_LOCAL_TIME', 'localDateTime'],
    ['2026-07-01T09:00', 'nearest', 'INVALID_INPUT', 'disambiguation'],
  ])('%s with %s fails with %s', (local, choice, code, field) => {
    expect(() => resolveLocalDateTime(local, 'Europe/Paris', choice)).toThrow(expect.objectContaining({ code, field }));
  });
});
