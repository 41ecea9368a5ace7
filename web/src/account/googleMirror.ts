// The Google Calendar mirror as the controller drives it. Without a signed-in session there is
// nothing to mirror: the coordinator holds no snapshot and never notifies.
import type { GoogleMirrorView } from './googleMirrorView';

export interface GoogleMirrorConfiguration {
  readonly backend: string;
  readonly token: string | null;
  readonly ownerId: string | null;
  readonly connected: boolean;
  readonly online: boolean;
}

export interface GoogleMirrorSnapshot {
  /** The backend, "/", the session's user id, "/", the session token. */
  readonly identity: string;
  /** The current mirror view; null before the mirror is opened. */
  readonly view: GoogleMirrorView | null;
  /** The ids of the calendars to show. */
  readonly displayIds: readonly string[];
}

export class GoogleMirrorCoordinator {
  /** The last configuration the controller passed. */
  configuration: GoogleMirrorConfiguration | null = null;

  attach(): void {}

  subscribe(_listener: () => void): () => void {
    return () => undefined;
  }

  configure(configuration: GoogleMirrorConfiguration): void {
    this.configuration = configuration;
  }

  getSnapshot(): GoogleMirrorSnapshot | null {
    return null;
  }
}
