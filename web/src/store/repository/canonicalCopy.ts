// Row and settings values as they go into a batch: written as canonical JSON and read back, so a
// value that canonical JSON refuses fails before anything is committed.
import { canonicalJson } from '../contract/canonicalJson';
import type { JsonValue, Row } from '../contract/types';

/** The value after a round trip through canonical JSON; `StorageError` "INVALID_INPUT" otherwise. */
export function canonicalCopy<T = JsonValue>(value: unknown): T {
  return JSON.parse(canonicalJson(value)) as T;
}

/** A row of the id and the canonical copy of the value. */
export function makeRow(id: string, value: unknown): Row {
  return { id, value: canonicalCopy(value) };
}

/** Whether two values have the same canonical JSON text. */
export function sameCanonical(a: unknown, b: unknown): boolean {
  return canonicalJson(a) === canonicalJson(b);
}

/** A deep copy of plain JSON data that was already checked, such as a snapshot's row value. */
export function jsonCopy<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}
