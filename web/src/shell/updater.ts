// In-app updates through the host: check, download with a verified signature, install.
import { invoke } from './core';
import { listen } from './event';

/** Host event that carries a download's progress, tagged with the update's resource id. */
export const UPDATER_PROGRESS_EVENT = 'tessavorin-updater-progress';

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface CheckOptions {
  /** Milliseconds for the whole check. */
  timeout?: number;
}

export interface DownloadOptions {
  /** Milliseconds for the whole download. */
  timeout?: number;
}

interface UpdateMetadata {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
}

interface ProgressPayload {
  rid?: unknown;
  event?: unknown;
  data?: { contentLength?: unknown; chunkLength?: unknown } | null;
}

function timeoutArgument(options: { timeout?: number } | undefined): Record<string, unknown> {
  return options?.timeout === undefined ? {} : { timeout: options.timeout };
}

function downloadEvent(payload: ProgressPayload): DownloadEvent | null {
  const data = payload.data ?? {};
  switch (payload.event) {
    case 'Started':
      return typeof data.contentLength === 'number'
        ? { event: 'Started', data: { contentLength: data.contentLength } }
        : { event: 'Started', data: {} };
    case 'Progress':
      return typeof data.chunkLength === 'number' ? { event: 'Progress', data: { chunkLength: data.chunkLength } } : null;
    case 'Finished':
      return { event: 'Finished' };
    default:
      return null;
  }
}

/** A newer version offered by the update server; holds host resources until closed. */
export class Update {
  readonly rid: number;
  readonly version: string;
  readonly currentVersion: string;
  readonly date?: string;
  readonly body?: string;

  constructor(metadata: UpdateMetadata) {
    this.rid = metadata.rid;
    this.version = metadata.version;
    this.currentVersion = metadata.currentVersion;
    if (typeof metadata.date === 'string') this.date = metadata.date;
    if (typeof metadata.body === 'string') this.body = metadata.body;
  }

  /** Downloads the installer and has the host verify its signature; rejects on any failure. */
  async download(onEvent?: (event: DownloadEvent) => void, options?: DownloadOptions): Promise<void> {
    let finished = false;
    const unlisten = onEvent
      ? await listen<ProgressPayload>(UPDATER_PROGRESS_EVENT, ({ payload }) => {
          if (!payload || payload.rid !== this.rid) return;
          const event = downloadEvent(payload);
          if (!event) return;
          if (event.event === 'Finished') finished = true;
          onEvent(event);
        })
      : undefined;
    try {
      await invoke<null>('plugin:updater|download', { rid: this.rid, ...timeoutArgument(options) });
      // The download is done once the host answers, even if its last event is still on its way.
      if (onEvent && !finished) onEvent({ event: 'Finished' });
    } finally {
      await unlisten?.().catch(() => undefined);
    }
  }

  /** Starts the downloaded, verified installer; the host then quits. */
  async install(): Promise<void> {
    await invoke<null>('plugin:updater|install', { rid: this.rid });
  }

  /** Releases the update's host resources, including a downloaded installer. */
  async close(): Promise<void> {
    await invoke<null>('plugin:resources|close', { rid: this.rid });
  }
}

/** Asks the update server for a newer version: the update, or null when there is none. */
export async function check(options?: CheckOptions): Promise<Update | null> {
  const metadata = await invoke<UpdateMetadata | null>('plugin:updater|check', timeoutArgument(options));
  return metadata ? new Update(metadata) : null;
}
