// Taps on the home-screen widget, which the host hands over with "widget_take_activation": their
// check, and the watcher that asks for them whenever the page may have been brought forward.
import { isDateText } from '../time';
import { invoke } from '../shell/core';

/** A tap on the widget; further members of the host's reply are ignored. */
export interface WidgetActivation {
  readonly workspaceHash: string;
  readonly action: 'today' | 'day' | 'record' | 'create';
  readonly date: string | null;
  readonly recordId: string | null;
  readonly key: string | null;
}

export const WIDGET_ACTIVATION_KEY_LENGTH = 200;
/** Polls after each trigger, in milliseconds: the host may still be collecting the tap. */
export const WIDGET_ACTIVATION_POLLS = [0, 400, 1200, 2500] as const;

const HASH = /^[0-9a-f]{64}$/;
const UUID = /^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$/;
const ACTIONS: readonly unknown[] = ['today', 'day', 'record', 'create'];

export function isWidgetActivation(value: unknown): value is WidgetActivation {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const { workspaceHash, action, date, recordId, key } = value as { [member: string]: unknown };
  return (
    typeof workspaceHash === 'string' &&
    HASH.test(workspaceHash) &&
    ACTIONS.includes(action) &&
    (date === null || isDateText(date)) &&
    (recordId === null || (typeof recordId === 'string' && UUID.test(recordId))) &&
    (key === null || (typeof key === 'string' && key.length <= WIDGET_ACTIVATION_KEY_LENGTH))
  );
}

export interface ActivationWatchServices {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  readonly document: Pick<Document, 'visibilityState' | 'addEventListener'>;
  readonly window: Pick<Window, 'addEventListener'>;
}

/**
 * Asks the host for a tap now and after each visibility change or focus, four times each
 * (while the page is visible); one take at a time. The listeners stay for the page's life.
 */
export function watchWidgetActivations(
  handler: (activation: WidgetActivation) => Promise<void> | void,
  services: ActivationWatchServices = { invoke, document, window },
): void {
  let running = false;
  const poll = async () => {
    if (running) return;
    running = true;
    try {
      const reply = await services.invoke('widget_take_activation', { request: { schemaVersion: 1 } });
      if (isWidgetActivation(reply)) await handler(reply);
    } catch {
      // A failed take or handler waits for the next trigger.
    } finally {
      running = false;
    }
  };
  const trigger = () => {
    for (const delay of WIDGET_ACTIVATION_POLLS) {
      setTimeout(() => {
        if (services.document.visibilityState === 'visible') void poll();
      }, delay);
    }
  };
  trigger();
  services.document.addEventListener('visibilitychange', trigger);
  services.window.addEventListener('focus', trigger);
}
