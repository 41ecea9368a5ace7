// Watches for the reminder activations the host keeps for the page (a notification clicked)
// and tells whether one belongs to a workspace. Loaded on demand by the controller.
import { invoke } from '../shell/core';
import { listen } from '../shell/event';
import { sha256Hex } from '../digest/sha256';

export interface ReminderWatcher {
  /** Takes a waiting activation and hands it to the handler; rejects when either fails. */
  drain(): Promise<void>;
  dispose(): void;
}

export const REMINDER_POLL_MS = 1500;

/** What the watcher needs of the page and the host; the real ones by default. */
export interface ReminderWatchEnvironment {
  take(): Promise<unknown>;
  /** Subscribes to the host's activation event; resolves with the cancel function. */
  subscribe(handler: () => void): Promise<() => void>;
  visible(): boolean;
  onVisibilityChange(handler: () => void): () => void;
  every(milliseconds: number, tick: () => void): () => void;
}

export const pageWatchEnvironment: ReminderWatchEnvironment = {
  take: () => invoke<unknown>('take_reminder_activation', { request: { schemaVersion: 1 } }),
  subscribe: async (handler) => {
    const unlisten = await listen('tessavorin-reminder-activation', handler);
    return () => void unlisten().catch(() => undefined);
  },
  visible: () => document.visibilityState === 'visible',
  onVisibilityChange: (handler) => {
    document.addEventListener('visibilitychange', handler);
    return () => document.removeEventListener('visibilitychange', handler);
  },
  every: (milliseconds, tick) => {
    const timer = setInterval(tick, milliseconds);
    return () => clearInterval(timer);
  },
};

/**
 * Starts watching: on the host's activation event, on every return to visibility and every
 * 1500 ms while the page is visible, and once at once. Only a failed subscription rejects; a
 * failed first take is ignored like any later one, and the watcher keeps running.
 */
export async function watchNativeReminders(
  onActivation: (activation: unknown) => Promise<void>,
  environment: ReminderWatchEnvironment = pageWatchEnvironment,
): Promise<ReminderWatcher> {
  const drain = async (): Promise<void> => {
    const activation = await environment.take();
    if (activation !== null && activation !== undefined) await onActivation(activation);
  };
  const fire = (): void => void drain().catch(() => undefined);
  const cancel = await environment.subscribe(fire);
  const stopVisibility = environment.onVisibilityChange(() => {
    if (environment.visible()) fire();
  });
  const stopTimer = environment.every(REMINDER_POLL_MS, () => {
    if (environment.visible()) fire();
  });
  const dispose = (): void => {
    cancel();
    stopVisibility();
    stopTimer();
  };
  await drain().catch(() => undefined);
  return { drain, dispose };
}

const HASH = /^[a-f0-9]{64}$/;
const RECORD_ID = /^[a-f0-9]{8}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{12}$/i;

/** Whether a well-formed activation names the workspace (the host already judged its revision). */
export async function activationMatches(workspaceId: string, activation: unknown): Promise<boolean> {
  if (typeof activation !== 'object' || activation === null) return false;
  const { workspaceHash, recordId, revision } = activation as { workspaceHash?: unknown; recordId?: unknown; revision?: unknown };
  if (typeof workspaceHash !== 'string' || !HASH.test(workspaceHash)) return false;
  if (typeof recordId !== 'string' || !RECORD_ID.test(recordId)) return false;
  if (typeof revision !== 'number' || !Number.isSafeInteger(revision) || revision < 0) return false;
  return (await sha256Hex(workspaceId)) === workspaceHash;
}
