import { describe, expect, it } from 'vitest';
import { failure } from '../record/testRecords';
import { validateAuthCapabilities, validateSession, validateSessionList } from './authReplies';

const USER = '9b2f0a44-5e1c-4c7e-8d2a-3b4c5d6e7f80';
const OTHER = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';
const TOKEN = 'A'.repeat(43);

const session = (changes: object = {}, user: object = {}) => ({
  token: TOKEN,
  expiresAt: '2027-01-01T00:00:00Z',
  user: { id: USER, email: 'a@example.com', ...user },
  ...changes,
});

describe('validateSession', () => {
  it('answers the session with its expiry in UTC and the user id lower-cased', () => {
    expect(validateSession(session({ expiresAt: '2027-01-01T08:00:00.5+08:00' }, { id: USER.toUpperCase() }))).toEqual({
      token: TOKEN,
      expiresAt: '2027-01-01T00:00:00.5Z',
      user: { id: USER, email: 'a@example.com' },
    });
  });

  it.each<[string, unknown]>([
    ['a token of 43 characters', session()],
    ['a token of 128 characters of every allowed kind', session({ token: 'aZ09_-'.repeat(21) + 'ab' })],
    ['an e-mail of 254 code units', session({}, { email: 'e'.repeat(254) })],
    ['an expiry in the past', session({ expiresAt: '2001-01-01T00:00:00Z' })],
  ])('accepts %s', (_name, value) => {
    expect(() => validateSession(value)).not.toThrow();
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['null', null, { code: 'INVALID_INPUT', field: 'auth' }],
    ['an unknown member', session({ refreshToken: 'x' }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['a user with an unknown member', session({}, { name: 'x' }), { code: 'INVALID_INPUT', field: 'user' }],
    ['no user', session({ user: undefined }), { code: 'INVALID_INPUT', field: 'user' }],
    ['a user that is a list', session({ user: [] }), { code: 'INVALID_INPUT', field: 'user' }],
    ['a token of 42 characters', session({ token: 'A'.repeat(42) }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['a token of 129 characters', session({ token: 'A'.repeat(129) }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['a token with "."', session({ token: `${'A'.repeat(42)}.` }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['a token that is a number', session({ token: 1 }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['an e-mail of 255 code units', session({}, { email: 'e'.repeat(255) }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['an e-mail that is not text', session({}, { email: null }), { code: 'INVALID_INPUT', field: 'auth' }],
    ['an expiry without zone', session({ expiresAt: '2027-01-01T00:00:00' }), { code: 'INVALID_INSTANT', field: 'instant' }],
    ['an expiry at second 60', session({ expiresAt: '2026-12-31T23:59:60Z' }), { code: 'INVALID_INSTANT', field: 'instant' }],
    ['an expiry on a day that does not exist', session({ expiresAt: '2027-02-29T00:00:00Z' }), { code: 'INVALID_INSTANT', field: 'instant' }],
    ['an expiry in year 0000', session({ expiresAt: '0000-01-01T00:00:00Z' }), { code: 'INVALID_INSTANT', field: 'instant' }],
    ['a user id that is no UUID', session({}, { id: 'me' }), { code: 'INVALID_UUID', field: 'id' }],
    ['a user id of version 0', session({}, { id: '9b2f0a44-5e1c-0c7e-8d2a-3b4c5d6e7f80' }), { code: 'INVALID_UUID', field: 'id' }],
  ])('refuses %s', (_name, value, expected) => {
    expect(failure(() => validateSession(value))).toEqual(expected);
  });
});

describe('validateAuthCapabilities', () => {
  const capabilities = { registration: 'invite_only', emailVerification: true, passwordReset: false };

  it.each(['invite_only', 'closed'])('accepts registration %s', (registration) => {
    expect(validateAuthCapabilities({ ...capabilities, registration })).toEqual({ ...capabilities, registration });
  });

  it.each<[string, unknown]>([
    ['nothing (a 204 answer)', undefined],
    ['a list', []],
    ['an unknown member', { ...capabilities, google: true }],
    ['registration "open"', { ...capabilities, registration: 'open' }],
    ['a missing member', { registration: 'closed', emailVerification: true }],
    ['a flag that is text', { ...capabilities, passwordReset: 'true' }],
  ])('refuses %s', (_name, value) => {
    expect(failure(() => validateAuthCapabilities(value))).toEqual({ code: 'INVALID_INPUT', field: 'authCapabilities' });
  });
});

describe('validateSessionList', () => {
  const info = (id: string, changes: object = {}) => ({
    id,
    createdAt: '2026-01-01T00:00:00Z',
    lastSeenAt: '2026-01-02T00:00:00Z',
    expiresAt: '2026-02-01T00:00:00Z',
    current: false,
    ...changes,
  });
  const uuid = (n: number) => `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;

  it('answers times in UTC and ids lower-cased', () => {
    const list = validateSessionList({ sessions: [info(USER.toUpperCase(), { createdAt: '2026-01-01T08:00:00+08:00', current: true })] });
    expect(list.sessions[0]).toEqual(info(USER, { current: true }));
  });

  it('accepts 100 sessions and none current', () => {
    const sessions = Array.from({ length: 100 }, (_, i) => info(uuid(i)));
    expect(validateSessionList({ sessions }).sessions).toHaveLength(100);
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['an unknown member', { sessions: [], more: false }, { code: 'INVALID_INPUT', field: 'sessionList' }],
    ['nothing', undefined, { code: 'INVALID_INPUT', field: 'sessionList' }],
    ['sessions that are no list', { sessions: {} }, { code: 'INVALID_INPUT', field: 'sessions' }],
    ['101 sessions', { sessions: Array.from({ length: 101 }, (_, i) => info(uuid(i))) }, { code: 'INVALID_INPUT', field: 'sessions' }],
    ['an element with an unknown member', { sessions: [info(USER, { device: 'x' })] }, { code: 'INVALID_INPUT', field: 'session' }],
    ['an element that is null', { sessions: [null] }, { code: 'INVALID_INPUT', field: 'session' }],
    ['current as text', { sessions: [info(USER, { current: 'yes' })] }, { code: 'INVALID_INPUT', field: 'current' }],
    ['an id that is no UUID', { sessions: [info('s1')] }, { code: 'INVALID_UUID', field: 'id' }],
    ['a time without zone', { sessions: [info(USER, { lastSeenAt: '2026-01-02T00:00:00' })] }, { code: 'INVALID_INSTANT', field: 'instant' }],
    ['the same id twice in two cases', { sessions: [info(USER), info(USER.toUpperCase())] }, { code: 'INVALID_INPUT', field: 'sessions' }],
    ['two current sessions', { sessions: [info(USER, { current: true }), info(OTHER, { current: true })] }, { code: 'INVALID_INPUT', field: 'sessions' }],
  ])('refuses %s', (_name, value, expected) => {
    expect(failure(() => validateSessionList(value))).toEqual(expected);
  });
});
