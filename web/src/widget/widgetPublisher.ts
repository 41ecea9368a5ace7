// Publishes the workspace to the home-screen widget. Only the Android host has a widget; no
// other platform publishes anything, and this page does not build widget snapshots yet.

export interface WidgetSourceData {
  readonly ready: boolean;
  readonly platform: string;
  readonly workspaceId: string;
  readonly records: readonly unknown[] | null;
  readonly prefs: unknown;
  readonly google: { readonly backend: string; readonly token: string } | null;
  readonly mirror: unknown;
}

export type WidgetSource = () => WidgetSourceData;

export class WidgetPublisher {
  private queue: Promise<void> = Promise.resolve();

  constructor(readonly source: WidgetSource) {}

  /** Listens for the events that change the widget's data (Android only). */
  attach(): void {}

  /** The data changed: publish after a short quiet time (Android only). */
  changed(): void {}

  /** Publishes now; never rejects. */
  flush(): Promise<void> {
    this.queue = this.queue.then(() => undefined);
    return this.queue;
  }
}

/** Watches for widget taps handed over by the host (Android only; nothing elsewhere). */
export function watchWidgetActivations(_callback: (activation: unknown) => void): void {}
