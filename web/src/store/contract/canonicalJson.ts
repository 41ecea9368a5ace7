// Canonical JSON: the one text of a JSON value that the page and the host agree on byte for
// byte. No whitespace, object members sorted by UTF-16 code units, safe integers only.
// Anything that is not plain JSON data is refused rather than skipped or converted.
import { storageLimits } from './limits';
import { StorageError } from './storageError';

/** The canonical text of `value`; throws a `StorageError` "INVALID_INPUT" for anything else. */
export function canonicalJson(value: unknown): string {
  // Once checked, a value whose members already stand in canonical order (every stored or
  // received snapshot does) is written by the platform's writer, whose escapes are the shared
  // ones: ", \, the five short escapes and \u00xx with lowercase digits for other controls.
  const unordered = new Set<object>();
  checkValue(value, 0, new Set<object>(), unordered);
  if (!unordered.has(value as object)) return JSON.stringify(value);
  const out: string[] = [];
  writeSorted(value, unordered, out);
  return out.join('');
}

/** SHA-256 of the UTF-8 bytes of the canonical text, as 64 lowercase hexadecimal digits. */
export async function canonicalSha256(value: unknown): Promise<string> {
  const bytes = new TextEncoder().encode(canonicalJson(value));
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  let hex = '';
  for (const byte of digest) hex += byte.toString(16).padStart(2, '0');
  return hex;
}

function refuse(): never {
  throw new StorageError('INVALID_INPUT');
}

/**
 * Throws unless the value is plain JSON data within the depth limit, with no cycle and no lone
 * surrogate. Answers whether every object's own keys already stand in canonical order, and adds
 * each array or object that holds some other order to `unordered`.
 */
function checkValue(value: unknown, depth: number, path: Set<object>, unordered: Set<object>): boolean {
  if (depth > storageLimits.depth) refuse();
  switch (typeof value) {
    case 'string':
      if (!isWellFormed(value)) refuse();
      return true;
    case 'boolean':
      return true;
    case 'number':
      if (!Number.isSafeInteger(value)) refuse();
      return true;
    case 'object': {
      if (value === null) return true;
      if (path.has(value)) refuse();
      path.add(value);
      try {
        const ordered = Array.isArray(value)
          ? checkArray(value, depth, path, unordered)
          : checkObject(value, depth, path, unordered);
        if (!ordered) unordered.add(value);
        return ordered;
      } finally {
        path.delete(value);
      }
    }
    default:
      refuse();
  }
}

function checkArray(list: unknown[], depth: number, path: Set<object>, unordered: Set<object>): boolean {
  if (Object.keys(list).length !== list.length) refuse();
  let ordered = true;
  for (const element of list) if (!checkValue(element, depth + 1, path, unordered)) ordered = false;
  return ordered;
}

function checkObject(object: object, depth: number, path: Set<object>, unordered: Set<object>): boolean {
  const prototype = Object.getPrototypeOf(object);
  if (prototype !== Object.prototype && prototype !== null) refuse();
  if (Object.getOwnPropertySymbols(object).length > 0) refuse();
  const keys = Object.keys(object);
  let ordered = true;
  for (let i = 0; i < keys.length; i += 1) {
    const key = keys[i];
    if (!isWellFormed(key)) refuse();
    if (i > 0 && keys[i - 1] > key) ordered = false;
    const descriptor = Object.getOwnPropertyDescriptor(object, key);
    if (!descriptor || !('value' in descriptor)) refuse();
    if (!checkValue(descriptor.value, depth + 1, path, unordered)) ordered = false;
  }
  return ordered;
}

/** Writes a value that `checkValue` accepted, sorting the keys of every unordered object. */
function writeSorted(value: unknown, unordered: Set<object>, out: string[]): void {
  if (typeof value !== 'object' || value === null || !unordered.has(value)) {
    out.push(JSON.stringify(value));
    return;
  }
  if (Array.isArray(value)) {
    out.push('[');
    value.forEach((element, i) => {
      if (i > 0) out.push(',');
      writeSorted(element, unordered, out);
    });
    out.push(']');
    return;
  }
  const members = value as Record<string, unknown>;
  const keys = Object.keys(members).sort();
  out.push('{');
  keys.forEach((key, i) => {
    out.push(i > 0 ? ',' : '', JSON.stringify(key), ':');
    writeSorted(members[key], unordered, out);
  });
  out.push('}');
}

type MaybeWellFormed = { isWellFormed?: () => boolean };

function isWellFormed(text: string): boolean {
  const test = (text as unknown as MaybeWellFormed).isWellFormed;
  if (typeof test === 'function') return test.call(text);
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (unit < 0xd800 || unit > 0xdfff) continue;
    if (unit > 0xdbff) return false;
    const next = text.charCodeAt(i + 1);
    if (!(next >= 0xdc00 && next <= 0xdfff)) return false;
    i += 1;
  }
  return true;
}
