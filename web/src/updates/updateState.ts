// The in-app update record the settings card shows: one value, replaced on each change.

/**
 * Where the update cycle stands. "ready" means an installer downloaded and verified in this page
 * session is waiting; "available" names a newer version without such an installer (one the user
 * declined, whose download was released).
 */
export type UpdatePhase =
  | 'idle'
  | 'offline'
  | 'checking'
  | 'current'
  | 'downloading'
  | 'ready'
  | 'available'
  | 'installing'
  | 'failed'
  | 'unsupported';

export interface UpdateState {
  readonly phase: UpdatePhase;
  /** The running program's version, once known. */
  readonly installed: string | null;
  /** The version being or already downloaded, or offered. */
  readonly available: string | null;
  /** Release notes of the available version, plain text. */
  readonly notes: string;
  /** Download progress 0 to 100; null when unknown. */
  readonly percent: number | null;
}

export const initialUpdateState: UpdateState = Object.freeze({
  phase: 'idle',
  installed: null,
  available: null,
  notes: '',
  percent: null,
});

/** Phases during which the card is busy and offers no check. */
export function isBusyPhase(phase: UpdatePhase): boolean {
  return phase === 'checking' || phase === 'downloading' || phase === 'installing';
}

/** Holds the record and tells subscribers of each new one. */
export class UpdateStateStore {
  private state: UpdateState = initialUpdateState;
  private readonly listeners = new Set<() => void>();

  readonly getSnapshot = (): UpdateState => this.state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Lays `patch` over the record and notifies every subscriber. */
  readonly set = (patch: Partial<UpdateState>): void => {
    this.state = Object.freeze({ ...this.state, ...patch });
    for (const listener of [...this.listeners]) listener();
  };
}
