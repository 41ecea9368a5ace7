import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { failure } from '../record/testRecords';
import { BACKEND_ERROR_CODES, validateBackendErrorBody } from './backendError';

const corpus = JSON.parse(
  readFileSync(new URL('../../../tests/fixtures/sync-service-error-bodies.json', import.meta.url), 'utf8'),
) as { captured: { status: number; body: unknown }[]; refused: { body: unknown; field: string }[] };

const params = (count: number) => Object.fromEntries(Array.from({ length: count }, (_, i) => [`k${i}`, i]));

describe('validateBackendErrorBody', () => {
  it('knows exactly the 30 codes of the service', () => {
    expect(BACKEND_ERROR_CODES).toHaveLength(30);
    expect(new Set(BACKEND_ERROR_CODES).size).toBe(30);
  });

  it.each(BACKEND_ERROR_CODES)('accepts %s', (code) => {
    expect(validateBackendErrorBody({ code })).toEqual({ code });
  });

  it('answers a copy with field and params only when present', () => {
    const sent = { params: { retryAfter: 30, who: 'x' }, field: 'email', code: 'RATE_LIMITED' };
    const checked = validateBackendErrorBody(sent);
    expect(checked).toEqual({ code: 'RATE_LIMITED', field: 'email', params: { retryAfter: 30, who: 'x' } });
    expect(Object.keys(checked)).toEqual(['code', 'field', 'params']);
    expect(checked.params).not.toBe(sent.params);
  });

  it.each<[string, unknown]>([
    ['a field of 100 code units', { code: 'INVALID_INPUT', field: 'f'.repeat(100) }],
    ['an empty field', { code: 'INVALID_INPUT', field: '' }],
    ['a field of 100 code units with astral characters', { code: 'INVALID_INPUT', field: '😀'.repeat(50) }],
    ['10 params', { code: 'INVALID_INPUT', params: params(10) }],
    ['no params', { code: 'INVALID_INPUT', params: {} }],
    ['a key of 40 characters', { code: 'INVALID_INPUT', params: { ['a'.repeat(40)]: 1 } }],
    ['a text value of 300 code units', { code: 'INVALID_INPUT', params: { a: 'x'.repeat(300) } }],
    ['negative and fractional numbers', { code: 'INVALID_INPUT', params: { a: -1.5, b: 0 } }],
  ])('accepts %s', (_name, body) => {
    expect(() => validateBackendErrorBody(body)).not.toThrow();
  });

  it.each<[string, unknown, string]>([
    ['null', null, 'error'],
    ['a list', [{ code: 'INVALID_INPUT' }], 'error'],
    ['text', 'INVALID_INPUT', 'error'],
    ['an unknown member', { code: 'INVALID_INPUT', message: 'x' }, 'error'],
    ['no code', { field: 'email' }, 'error'],
    ['a code outside the list', { code: 'NOT_FOUND' }, 'error'],
    ['a code in lower case', { code: 'invalid_input' }, 'error'],
    ['a code that is a number', { code: 400 }, 'error'],
    ['a field of 101 code units', { code: 'INVALID_INPUT', field: 'f'.repeat(101) }, 'error'],
    ['a field that is a number', { code: 'INVALID_INPUT', field: 1 }, 'error'],
    ['a null field', { code: 'INVALID_INPUT', field: null }, 'error'],
    ['11 params', { code: 'INVALID_INPUT', params: params(11) }, 'error.params'],
    ['params as a list', { code: 'INVALID_INPUT', params: [1] }, 'error.params'],
    ['null params', { code: 'INVALID_INPUT', params: null }, 'error.params'],
    ['a key starting with a digit', { code: 'INVALID_INPUT', params: { '1a': 1 } }, 'error.params'],
    ['a key of 41 characters', { code: 'INVALID_INPUT', params: { ['a'.repeat(41)]: 1 } }, 'error.params'],
    ['a key with "_"', { code: 'INVALID_INPUT', params: { a_b: 1 } }, 'error.params'],
    ['a text value of 301 code units', { code: 'INVALID_INPUT', params: { a: 'x'.repeat(301) } }, 'error.params'],
    ['a list value', { code: 'INVALID_INPUT', params: { a: [] } }, 'error.params'],
    ['a boolean value', { code: 'INVALID_INPUT', params: { a: true } }, 'error.params'],
    ['a null value', { code: 'INVALID_INPUT', params: { a: null } }, 'error.params'],
    ['an infinite value', { code: 'INVALID_INPUT', params: { a: Infinity } }, 'error.params'],
    ['a NaN value', { code: 'INVALID_INPUT', params: { a: NaN } }, 'error.params'],
  ])('refuses %s', (_name, body, field) => {
    expect(failure(() => validateBackendErrorBody(body))).toEqual({ code: 'INVALID_INPUT', field });
  });

  it('accepts every error body the service was seen to send', () => {
    expect(corpus.captured.length).toBeGreaterThan(0);
    for (const { body } of corpus.captured) expect(validateBackendErrorBody(body)).toEqual(body);
  });

  it('refuses the corpus bodies with the field the service tests expect', () => {
    for (const { body, field } of corpus.refused) {
      expect(failure(() => validateBackendErrorBody(body)), JSON.stringify(body)).toEqual({ code: 'INVALID_INPUT', field });
    }
  });
});
