// The page's bridge to the host: whether it runs inside the shell, the workspace store drivers
// that follow from that, and operations that work both inside the shell and in a browser.
import { invoke } from '../shell/core';
import {
  CachingWorkspaceDriver,
  IndexedDbWorkspaceDriver,
  NativeWorkspaceDriver,
  type WorkspaceStoreDriver,
} from '../store';
import { bridgeError } from '../shell/bridgeError';
import { nativeShell } from '../shell/nativeShell';

export { nativeShell } from '../shell/nativeShell';
export { bridgeError, type BridgeError, type BridgeErrorCode } from '../shell/bridgeError';
export { openFileLimit, openTextFile, saveTextFile } from '../shell/textFiles';

/** The base store driver: the host's storage commands inside the shell, IndexedDB outside. */
export const rawWorkspaceDriver: WorkspaceStoreDriver = nativeShell
  ? new NativeWorkspaceDriver((command, args) => invoke(command, args))
  : new IndexedDbWorkspaceDriver();

/** The caching driver every workspace of the page goes through. */
export const workspaceDriver = new CachingWorkspaceDriver(rawWorkspaceDriver);

/** The capability report; the host's members beyond the browser's five are present only inside the shell. */
export interface CapabilityReport {
  readonly schemaVersion?: number;
  readonly platform: string;
  readonly localStorage?: string;
  readonly sessionMode: string;
  readonly secureStorage: string;
  readonly localReminders: string;
  readonly backgroundReminders: string;
  readonly systemBrowser?: string;
  readonly oauthCallback?: string;
}

export const browserCapabilities: CapabilityReport = Object.freeze({
  platform: 'browser',
  sessionMode: 'memoryOnly',
  secureStorage: 'unavailable',
  localReminders: 'unavailable',
  backgroundReminders: 'unavailable',
});

/** Inside the shell the host's reply, unchecked; a failing call rejects and the caller falls back. */
export async function nativeCapabilities(): Promise<CapabilityReport> {
  if (!nativeShell) return browserCapabilities;
  return invoke<CapabilityReport>('native_capabilities');
}

/**
 * Opens an http or https link in the system's browser (inside the shell) or a new browsing
 * context. Rejects with the URL parser's error, with "INVALID_URL" for another protocol or a
 * link with credentials, or with the host's error.
 */
export async function openExternal(text: string): Promise<void> {
  const url = new URL(text);
  if ((url.protocol !== 'http:' && url.protocol !== 'https:') || url.username !== '' || url.password !== '') {
    throw bridgeError('INVALID_URL');
  }
  if (nativeShell) {
    await invoke('open_external', { url: url.href });
    return;
  }
  window.open(url.href, '_blank', 'noopener,noreferrer');
}
