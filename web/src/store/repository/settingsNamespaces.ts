// The settings value of a workspace as an object of namespaces, each read, compared and
// replaced whole.
import { DomainError } from '../../errors/domainError';
import { isJsonObject } from '../../record/objectKeys';
import type { JsonValue } from '../contract/types';

export const settingsNamespaces = ['preferences', 'experienceView', 'calendarSets', 'savedQueries', 'budgets', 'drafts'] as const;

export type SettingsNamespace = (typeof settingsNamespaces)[number];

export type SettingsObject = { [namespace: string]: JsonValue };

export function isSettingsNamespace(name: unknown): name is SettingsNamespace {
  return typeof name === 'string' && (settingsNamespaces as readonly string[]).includes(name);
}

/** The stored settings as an object: null is an empty one; anything else but an object is refused. */
export function settingsObject(settings: unknown): SettingsObject {
  if (settings === null) return {};
  if (!isJsonObject(settings)) throw new DomainError('INVALID_INPUT', 'settings');
  return settings as SettingsObject;
}

/** A namespace's stored value; an absent namespace counts as null. */
export function namespaceValue(settings: SettingsObject, name: string): JsonValue {
  return Object.prototype.hasOwnProperty.call(settings, name) ? settings[name] : null;
}

/**
 * A copy of the object with one member set. The member is defined, never assigned, so a key
 * "__proto__" from untrusted JSON stays an ordinary member.
 */
export function withMember(object: SettingsObject, name: string, value: JsonValue): SettingsObject {
  const copy: SettingsObject = { ...object };
  Object.defineProperty(copy, name, { value, enumerable: true, writable: true, configurable: true });
  return copy;
}
