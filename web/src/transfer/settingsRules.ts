// The small rules the backup settings checks share: plain objects with known members, bounded
// texts and text lists, choices and integers. Every refusal is "INVALID_INPUT" with the field given.
import { DomainError } from '../errors/domainError';
import { assertObjectKeys, type JsonObject } from '../record/objectKeys';
import { userTextWithin } from '../record/userText';

export function refuse(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

export function knownObject(value: unknown, members: readonly string[], field: string): JsonObject {
  return assertObjectKeys(value, members, field);
}

export function present(object: JsonObject, member: string): boolean {
  return Object.hasOwn(object, member);
}

/** Text of at most `max` code points without NUL or lone surrogates; empty allowed, nothing trimmed. */
export function boundedText(value: unknown, max: number, field: string): string {
  const text = userTextWithin(value, 0, max);
  if (text === null) refuse(field);
  return text;
}

export function oneOf<T extends string>(value: unknown, allowed: readonly T[], field: string): T {
  if (typeof value !== 'string' || !(allowed as readonly string[]).includes(value)) refuse(field);
  return value as T;
}

export function integerFrom(value: unknown, min: number, max: number, field: string): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < min || value > max) refuse(field);
  return value;
}

export function flag(value: unknown, field: string): boolean {
  if (typeof value !== 'boolean') refuse(field);
  return value;
}

/** At most `maxItems` distinct texts of at most `maxLength` code points each; a fresh list. */
export function textList(value: unknown, maxItems: number, maxLength: number, field: string): string[] {
  if (!Array.isArray(value) || value.length > maxItems) refuse(field);
  const items = value.map((item) => boundedText(item, maxLength, field));
  if (new Set(items).size !== items.length) refuse(field);
  return items;
}
