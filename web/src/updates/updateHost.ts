// What the update checks use of their surroundings: the host's updater, message boxes and
// version, the network state and the page's focus. The page's own instance reads the shell;
// tests give one of their own.
import { getVersion } from '../shell/app';
import { invoke, isInShell } from '../shell/core';
import { message } from '../shell/dialog';
import { check, type DownloadEvent } from '../shell/updater';
import { isQuietMoment } from './quietMoment';

export type { DownloadEvent } from '../shell/updater';

/** A newer version the desktop updater offers; holds host resources until closed or installed. */
export interface DesktopUpdate {
  readonly version: string;
  readonly currentVersion: string;
  readonly body?: string;
  /** Downloads the installer and has the host verify its signature; rejects on any failure. */
  download(onEvent: (event: DownloadEvent) => void, options: { timeout: number }): Promise<void>;
  install(): Promise<void>;
  close(): Promise<void>;
}

export type AndroidUpdateAction = 'check' | 'progress' | 'prepare' | 'install';

export interface MessageOptions {
  title: string;
  kind?: 'info' | 'warning' | 'error';
}

export interface AskOptions extends MessageOptions {
  okLabel: string;
  cancelLabel: string;
}

export interface UpdateHost {
  /** Whether the page runs inside the host; nothing is checked outside it. */
  readonly inShell: boolean;
  isOnline(): boolean;
  isQuietMoment(): boolean;
  installedVersion(): Promise<string>;
  /** The platform named by the host's capability report. */
  platform(): Promise<string>;
  /** The desktop updater's check: the offered update, or null when there is none. */
  check(options: { timeout: number }): Promise<DesktopUpdate | null>;
  androidUpdate(action: AndroidUpdateAction): Promise<unknown>;
  /** A message box with one button. */
  message(text: string, options: MessageOptions): Promise<void>;
  /** A message box with two labelled buttons: true when the OK label was chosen. */
  ask(text: string, options: AskOptions): Promise<boolean>;
  /** Listeners of the browser's "online" event and of visibility changes; each answers its removal. */
  onOnline(listener: () => void): () => void;
  onVisibilityChange(listener: () => void): () => void;
}

function listenTo(target: EventTarget, event: string, listener: () => void): () => void {
  target.addEventListener(event, listener);
  return () => target.removeEventListener(event, listener);
}

/** The host of the page itself. */
export function shellUpdateHost(): UpdateHost {
  return {
    inShell: isInShell(),
    isOnline: () => navigator.onLine,
    isQuietMoment: () => isQuietMoment(document),
    installedVersion: getVersion,
    platform: async () => {
      const report = await invoke<{ platform?: unknown } | null>('native_capabilities');
      return typeof report?.platform === 'string' ? report.platform : '';
    },
    check: (options) => check(options),
    androidUpdate: (action) => invoke('android_update', { action }),
    message: async (text, options) => {
      await message(text, options);
    },
    ask: (text, options) => message(text, options),
    onOnline: (listener) => listenTo(window, 'online', listener),
    onVisibilityChange: (listener) => listenTo(document, 'visibilitychange', listener),
  };
}
