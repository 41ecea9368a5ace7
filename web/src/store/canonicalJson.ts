// Canonical JSON: the one text of a JSON value that the page and the host agree on byte for
// byte. No whitespace, object members sorted by UTF-16 code units, safe integers only.
// Anything that is not plain JSON data is refused rather than skipped or converted.
import { storageLimits } from './limits';
import { StorageError } from './storageError';

/** The canonical text of `value`; throws a `StorageError` "INVALID_INPUT" for anything else. */
export function canonicalJson(value: unknown): string {
  const out: string[] = [];
  writeValue(value, 0, new Set<object>(), out);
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

function writeValue(value: unknown, depth: number, path: Set<object>, out: string[]): void {
  if (depth > storageLimits.depth) refuse();
  switch (typeof value) {
    case 'string':
      out.push(writeString(value));
      return;
    case 'boolean':
      out.push(value ? 'true' : 'false');
      return;
    case 'number':
      if (!Number.isSafeInteger(value)) refuse();
      out.push(Object.is(value, -0) ? '0' : String(value));
      return;
    case 'object':
      if (value === null) {
        out.push('null');
        return;
      }
      if (path.has(value)) refuse();
      path.add(value);
      try {
        if (Array.isArray(value)) writeArray(value, depth, path, out);
        else writeObject(value, depth, path, out);
      } finally {
        path.delete(value);
      }
      return;
    default:
      refuse();
  }
}

function writeArray(list: unknown[], depth: number, path: Set<object>, out: string[]): void {
  if (Object.keys(list).length !== list.length) refuse();
  out.push('[');
  for (let i = 0; i < list.length; i += 1) {
    if (i > 0) out.push(',');
    writeValue(list[i], depth + 1, path, out);
  }
  out.push(']');
}

function writeObject(object: object, depth: number, path: Set<object>, out: string[]): void {
  const prototype = Object.getPrototypeOf(object);
  if (prototype !== Object.prototype && prototype !== null) refuse();
  if (Object.getOwnPropertySymbols(object).length > 0) refuse();
  const keys = Object.keys(object).sort();
  out.push('{');
  for (let i = 0; i < keys.length; i += 1) {
    const key = keys[i];
    const descriptor = Object.getOwnPropertyDescriptor(object, key);
    if (!descriptor || !('value' in descriptor)) refuse();
    if (i > 0) out.push(',');
    out.push(writeString(key), ':');
    writeValue(descriptor.value, depth + 1, path, out);
  }
  out.push('}');
}

function writeString(text: string): string {
  if (!isWellFormed(text)) refuse();
  // JSON.stringify escapes exactly ", \, the five short escapes and the rest of U+0000..U+001F
  // as \u00xx with lowercase digits, which is the shared escaping rule.
  return JSON.stringify(text);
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
