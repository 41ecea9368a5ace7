import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { canonicalJson, canonicalSha256 } from './canonicalJson';
import { utf8ByteLength } from './limits';
import { StorageError } from './storageError';

function nested(levels: number, innermost: unknown[]): unknown[] {
  let value: unknown[] = innermost;
  for (let i = 1; i < levels; i += 1) value = [value];
  return value;
}

function refusal(value: unknown): string | undefined {
  try {
    canonicalJson(value);
    return undefined;
  } catch (error) {
    return error instanceof StorageError ? error.code : 'not a StorageError';
  }
}

describe('canonicalJson', () => {
  const controls = Array.from({ length: 0x20 }, (_, code) => String.fromCharCode(code)).join('');

  it.each([
    ['escapes', { s: `"\\${controls}\u007fé😀` }, String.raw`{"s":"\"\\\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c\u001d\u001e\u001f` + '\u007fé😀"}'],
    ['key order by UTF-16 units', { b: 1, a: 2, B: 3, ab: 4 }, '{"B":3,"a":2,"ab":4,"b":1}'],
    ['astral keys before U+FFFD', { '\ufffd': 1, '😀': 2 }, '{"😀":2,"\ufffd":1}'],
    ['integer-like keys sort as text', { 10: 1, 9: 2, a: 3 }, '{"10":1,"9":2,"a":3}'],
    ['safe integer bounds', [9007199254740991, -9007199254740991], '[9007199254740991,-9007199254740991]'],
    ['2.0 and negative zero', [2.0, -0], '[2,0]'],
    ['ordered members around an unordered one', { a: [{ b: 1, a: 2 }], b: 0 }, '{"a":[{"a":2,"b":1}],"b":0}'],
    ['empty containers', { a: [], b: {} }, '{"a":[],"b":{}}'],
    ['null prototype object', Object.assign(Object.create(null), { z: null, y: true }), '{"y":true,"z":null}'],
    ['shared object reached twice', (() => { const shared = { x: 1 }; return { a: shared, b: shared }; })(), '{"a":{"x":1},"b":{"x":1}}'],
    ['65 nested arrays, innermost empty', nested(65, []), '['.repeat(65) + ']'.repeat(65)],
  ])('writes %s', (_name, value, text) => {
    expect(canonicalJson(value)).toBe(text);
  });

  const cyclic: Record<string, unknown> = {};
  cyclic.self = cyclic;
  const withGetter = Object.defineProperty({}, 'a', { enumerable: true, get: () => 1 });

  it.each([
    ['9007199254740992', 9007199254740992],
    ['-9007199254740992', -9007199254740992],
    ['a fraction', 0.5],
    ['NaN', NaN],
    ['Infinity', Infinity],
    ['undefined member', { a: undefined }],
    ['undefined element', [undefined]],
    // eslint-disable-next-line no-sparse-arrays -- the hole is the case
    ['sparse array', [1, , 3]],
    ['array with an extra property', Object.assign([1], { extra: 2 })],
    ['Date', new Date(0)],
    ['Map', new Map()],
    ['class instance', new (class Point { x = 1; })()],
    ['getter', withGetter],
    ['symbol key', { [Symbol('s')]: 1 }],
    ['function', () => 1],
    ['bigint', 1n],
    ['cycle', cyclic],
    ['lone high surrogate value', '\ud800x'],
    ['lone low surrogate value', 'x\udc00'],
    ['lone surrogate key', { '\udfff': 1 }],
    ['depth 65 value', nested(65, [0])],
  ])('refuses %s', (_name, value) => {
    expect(refusal(value)).toBe('INVALID_INPUT');
  });

  it('scans for lone surrogates where the platform has no well-formedness test', () => {
    const prototype = String.prototype as { isWellFormed?: unknown };
    const original = prototype.isWellFormed;
    delete prototype.isWellFormed;
    try {
      expect(['\ud800', 'a\udc00', '\udbff\ud800', '\ud800\udc00\udc00'].map(refusal)).toEqual(Array(4).fill('INVALID_INPUT'));
      expect(canonicalJson('😀\ud83d\ude00')).toBe('"😀😀"');
    } finally {
      prototype.isWellFormed = original;
    }
  });
});

describe('canonicalSha256', () => {
  it('hashes the UTF-8 bytes of the canonical text', async () => {
    expect(await canonicalSha256({})).toBe(createHash('sha256').update('{}').digest('hex'));
    const value = { é: ['😀', 1], a: null };
    expect(await canonicalSha256(value)).toBe(createHash('sha256').update(canonicalJson(value), 'utf8').digest('hex'));
  });

  it('refuses what canonicalJson refuses', async () => {
    await expect(canonicalSha256({ a: 0.5 })).rejects.toMatchObject({ name: 'StorageError', code: 'INVALID_INPUT' });
  });
});

// Vectors shared with the host's writer: the same file passes on both sides. The page has no
// cap of its own; its callers measure the UTF-8 length of the text, as done here.
interface SharedVector {
  name: string;
  input: string;
  canonical?: string;
  error?: string;
  sha256?: string;
  cap?: number;
}

const sharedVectors: SharedVector[] = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../../../tests/fixtures/canonical-json.json'), 'utf8'),
);

describe('shared canonical JSON vectors', () => {
  it.each(sharedVectors.map((vector) => [vector.name, vector] as const))('%s', async (_name, vector) => {
    const write = () => {
      const text = canonicalJson(JSON.parse(vector.input));
      if (vector.cap !== undefined && utf8ByteLength(text) > vector.cap) throw new StorageError('INVALID_INPUT');
      return text;
    };
    if (vector.error !== undefined) {
      expect(write).toThrowError(expect.objectContaining({ code: vector.error }));
      return;
    }
    expect(write()).toBe(vector.canonical);
    if (vector.sha256 !== undefined) expect(await canonicalSha256(JSON.parse(vector.input))).toBe(vector.sha256);
  });
});
