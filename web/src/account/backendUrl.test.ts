import { describe, expect, it } from 'vitest';
import { DomainError } from '../errors/domainError';
import { backendEndpoint, normalizeBackendUrl } from './backendUrl';

describe('normalizeBackendUrl', () => {
  it.each([
    ['HTTPS://Sync.Example.COM:443/', 'https://sync.example.com'],
    ['https://sync.example.com:8443/tessavorin/', 'https://sync.example.com:8443/tessavorin'],
    ['https://sync.tessavorin.com/tessavorin', 'https://sync.tessavorin.com/tessavorin'],
    ['https://a.example/v.1/x_y~z-', 'https://a.example/v.1/x_y~z-'],
    ['https://example.com/', 'https://example.com'],
    ['http://localhost:4317', 'http://localhost:4317'],
    ['http://127.0.0.1:4317/', 'http://127.0.0.1:4317'],
    ['http://[::1]:8080/api', 'http://[::1]:8080/api'],
    ['http://LOCALHOST:80/', 'http://localhost'],
    [`https://example.com/${'a'.repeat(492)}`, `https://example.com/${'a'.repeat(492)}`],
  ])('%s normalizes to %s', (text, normal) => {
    expect(normalizeBackendUrl(text)).toBe(normal);
  });

  it.each([
    ['empty text', ''],
    ['not text', 42],
    ['513 characters', `https://example.com/${'a'.repeat(493)}`],
    ['a user name', 'https://user@example.com'],
    ['a query', 'https://example.com/?a=1'],
    ['a fragment', 'https://example.com/#a'],
    ['a percent sign', 'https://example.com/a%20b'],
    ['a space', 'https://example.com/a b'],
    ['a backslash', 'https://example.com\\a'],
    ['a non-ASCII character', 'https://exämple.com'],
    ['an empty path segment', 'https://example.com//a'],
    ['a "." segment', 'https://example.com/./a'],
    ['a ".." segment', 'https://example.com/a/..'],
    ['a shortened IPv4 host', 'https://127.1'],
    ['a host ending with "."', 'https://example.com./a'],
    ['an empty host', 'https://:443/'],
    ['another scheme', 'ftp://example.com'],
    ['no scheme', 'example.com'],
    ['a bad port', 'https://example.com:99999'],
    ['plain http to another host', 'http://example.com'],
    ['plain http to 127.0.0.2', 'http://127.0.0.2'],
    ['plain http to the emulator host alias', 'http://10.0.2.2'],
  ])('refuses %s', (_name, text) => {
    expect(() => normalizeBackendUrl(text)).toThrowError(expect.objectContaining({ code: 'INVALID_URL', message: 'INVALID_URL' }));
    expect(() => normalizeBackendUrl(text)).toThrow(DomainError);
  });
});

describe('backendEndpoint', () => {
  it.each([
    ['HTTPS://Sync.Example:443/base/', '/v1/auth/login', 'https://sync.example/base/v1/auth/login'],
    ['https://sync.example', '/v2/sync/pull?cursor=0&limit=200', 'https://sync.example/v2/sync/pull?cursor=0&limit=200'],
    ['http://127.0.0.1:4317', '/v1/auth/sessions/revoke-others', 'http://127.0.0.1:4317/v1/auth/sessions/revoke-others'],
    ['https://sync.example', '/v1/a_b-C9', 'https://sync.example/v1/a_b-C9'],
  ])('%s with %s is %s', (base, path, url) => {
    expect(backendEndpoint(base, path)).toBe(url);
  });

  it.each([
    ['a third protocol version', '/v3/sync/pull'],
    ['no version', '/auth/login'],
    ['no leading "/"', 'v1/auth/login'],
    ['an empty segment', '/v1//auth'],
    ['a trailing "/"', '/v1/auth/'],
    ['a "." segment', '/v1/./auth'],
    ['a space in the query', '/v2/sync/pull?cursor=0 1'],
    ['a control in the query', '/v2/sync/pull?cursor=0\n'],
    ['DEL in the query', '/v2/sync/pull?cursor=\u007f'],
    ['a fragment', '/v1/auth/login#x'],
    ['a backslash in the query', '/v2/sync/pull?a=\\'],
    ['a percent-encoded segment', '/v1/auth/%6Cogin'],
  ])('refuses %s', (_name, path) => {
    expect(() => backendEndpoint('https://sync.example', path)).toThrowError(expect.objectContaining({ code: 'INVALID_URL' }));
  });

  it('refuses a base outside the URL rule', () => {
    expect(() => backendEndpoint('http://sync.example', '/v1/auth/login')).toThrowError(expect.objectContaining({ code: 'INVALID_URL' }));
  });
});
