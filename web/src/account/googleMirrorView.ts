// What the Google mirror holds for one account, as its views hand it out: the sync metadata
// and one entity per mirrored event.

export type GoogleSourceState = 'ready' | 'syncing' | 'paused' | 'error';

export interface GoogleSourceStatus {
  readonly calendarId: string;
  readonly state: GoogleSourceState;
  /** Null until the calendar has been read once. */
  readonly lastSyncedAt: string | null;
}

export interface GoogleMirrorCalendar {
  readonly id: string;
  readonly name: string;
}

export interface GoogleMirrorEntity {
  readonly entityId: string;
  readonly confirmed: {
    readonly calendarId: string;
    /** A record of the user's own workspace that stands for this event. */
    readonly linkedRecordId: string | null;
    /** A `GoogleProviderEvent` as stored; checked where it is read. */
    readonly event: unknown;
  } | null;
}

export interface GoogleMirrorView {
  readonly metadata: {
    /** Null until the mirror has synced once. */
    readonly cursor: string | null;
    readonly statuses: readonly GoogleSourceStatus[];
    readonly calendars: readonly GoogleMirrorCalendar[];
  };
  readonly entities: readonly GoogleMirrorEntity[];
}
