// Which workspace the page opens and with which sync service: the registry kept in local
// storage. This is the reading and writing the controller needs; the account screens add the
// sign-in flows on top of it.
import { isJsonObject } from '../record/objectKeys';
import { isUuidText } from '../record/uuid';
import { sha256Hex } from '../digest/sha256';
import { normalizeBackendUrl } from './backendUrl';

export const ACCOUNT_REGISTRY_KEY = 'tessavorin-preferences-v1';
export const GUEST_WORKSPACE_ID = 'guest';

export interface AccountRegistry {
  workspaceId: string;
  accountId: string | null;
  /** Normalized base URL of the sync service. */
  backend: string;
  deviceId: string;
  /** Anything but false means: restore a stored session at start. */
  restoreSession?: boolean;
  /** The user has passed the welcome (account entry) screen once. */
  welcomed?: boolean;
}

/** The part of the browser's local storage the registry uses; failures are the caller's to ignore. */
export type KeyValueStorage = Pick<Storage, 'getItem' | 'setItem'>;

export function guestRegistry(backend: string): AccountRegistry {
  return { workspaceId: GUEST_WORKSPACE_ID, accountId: null, backend, deviceId: crypto.randomUUID() };
}

const accountWorkspacePattern = /^account:[0-9a-f]{64}$/;

function consistentRegistry(value: unknown): AccountRegistry | null {
  if (!isJsonObject(value)) return null;
  const { workspaceId, accountId, backend, deviceId, restoreSession, welcomed } = value;
  if (!isUuidText(deviceId) || typeof backend !== 'string') return null;
  let normalized: string;
  try {
    normalized = normalizeBackendUrl(backend);
  } catch {
    return null;
  }
  if (accountId === null) {
    if (workspaceId !== GUEST_WORKSPACE_ID) return null;
  } else if (!isUuidText(accountId) || typeof workspaceId !== 'string' || !accountWorkspacePattern.test(workspaceId)) {
    return null;
  }
  if (restoreSession !== undefined && typeof restoreSession !== 'boolean') return null;
  if (welcomed !== undefined && typeof welcomed !== 'boolean') return null;
  const registry: AccountRegistry = {
    workspaceId,
    accountId: accountId === null ? null : accountId.toLowerCase(),
    backend: normalized,
    deviceId: deviceId.toLowerCase(),
  };
  if (restoreSession !== undefined) registry.restoreSession = restoreSession;
  if (welcomed !== undefined) registry.welcomed = welcomed;
  return registry;
}

/** The stored registry, or a fresh guest registry when it is absent, unreadable or inconsistent. */
export function readAccountRegistry(storage: KeyValueStorage | null, backend: string): AccountRegistry {
  try {
    const text = storage?.getItem(ACCOUNT_REGISTRY_KEY) ?? null;
    const registry = text === null ? null : consistentRegistry(JSON.parse(text));
    if (registry !== null) return registry;
  } catch {
    // a fresh registry below
  }
  return guestRegistry(backend);
}

/** Writes the registry as JSON; storage failures are ignored. */
export function writeAccountRegistry(storage: KeyValueStorage | null, registry: AccountRegistry): void {
  try {
    storage?.setItem(ACCOUNT_REGISTRY_KEY, JSON.stringify(registry));
  } catch {
    // the registry is read again as it was stored
  }
}

/** The workspace id of an account: "account:" and the SHA-256 of the backend, ":" and the account id. */
export async function accountWorkspaceId(backend: string, accountId: string): Promise<string> {
  return `account:${await sha256Hex(`${normalizeBackendUrl(backend)}:${accountId}`)}`;
}
