// The sync service's pull cursor: decimal text of a signed 64-bit value that is not negative.
// Cursors are compared as big integers; they may exceed 2^53.
import { DomainError } from '../errors/domainError';

const cursorPattern = /^(?:0|[1-9][0-9]{0,18})$/;
const maxCursor = 9223372036854775807n;

/** Answers the cursor unchanged, or throws `DomainError` "INVALID_INPUT" with field "cursor". */
export function validateCursor(value: unknown): string {
  if (typeof value !== 'string' || !cursorPattern.test(value) || BigInt(value) > maxCursor) {
    throw new DomainError('INVALID_INPUT', 'cursor');
  }
  return value;
}

/** Negative, zero or positive as cursor `a` lies before, at or after `b`; both already checked. */
export function compareCursors(a: string, b: string): number {
  const difference = BigInt(a) - BigInt(b);
  return difference < 0n ? -1 : difference > 0n ? 1 : 0;
}
