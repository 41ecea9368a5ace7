// Watches for reminder activations the host keeps for the page: a notification clicked while
// the page was closed or hidden. Loaded on demand by the controller.
import { invoke, requireShell } from '../shell/core';

export interface ReminderWatcher {
  /** Takes a waiting activation and hands it to the callback. */
  drain(): Promise<void>;
  dispose(): void;
}

export const REMINDER_POLL_MS = 1500;

/**
 * Starts watching: drains once at once (a failure of that first drain disposes the watcher and
 * rejects), then on the host's activation event, on every return to visibility and every
 * 1500 ms while the page is visible.
 */
export async function watchNativeReminders(callback: (activation: unknown) => void): Promise<ReminderWatcher> {
  const shell = requireShell();
  const drain = async (): Promise<void> => {
    const activation = await invoke<unknown>('take_reminder_activation', { request: { schemaVersion: 1 } });
    if (activation !== null && activation !== undefined) callback(activation);
  };
  const quietDrain = () => void drain().catch(() => undefined);
  const listener = shell.addListener('tessavorin-reminder-activation', quietDrain);
  const onVisibility = () => {
    if (document.visibilityState === 'visible') quietDrain();
  };
  document.addEventListener('visibilitychange', onVisibility);
  const timer = setInterval(() => {
    if (document.visibilityState === 'visible') quietDrain();
  }, REMINDER_POLL_MS);
  const dispose = () => {
    shell.removeListener(listener);
    document.removeEventListener('visibilitychange', onVisibility);
    clearInterval(timer);
  };
  try {
    await drain();
  } catch (error) {
    dispose();
    throw error;
  }
  return { drain, dispose };
}
