// The object rule shared by every validator: plain JSON objects with known members only.
import { DomainError } from '../errors/domainError';

export type JsonObject = { [member: string]: unknown };

/** A plain object as JSON reading makes it: not null, not a list, no class instance. */
export function isJsonObject(value: unknown): value is JsonObject {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const prototype: unknown = Object.getPrototypeOf(value);
  return prototype === Object.prototype || prototype === null;
}

/**
 * The object rule of every page validator: a JSON object with no member outside
 * `allowed` (INVALID_INPUT with the object's field). Missing members are left to
 * their own rules.
 */
export function assertObjectKeys(value: unknown, allowed: readonly string[], field: string): JsonObject {
  if (!isJsonObject(value)) throw new DomainError('INVALID_INPUT', field);
  for (const member of Object.keys(value)) {
    if (!allowed.includes(member)) throw new DomainError('INVALID_INPUT', field);
  }
  return value;
}

