// The external-store half of the package stores: listeners and an immutable snapshot that is
// replaced, never changed, at every publication.

export class SnapshotStore<Snapshot extends object> {
  private readonly listeners = new Set<() => void>();

  constructor(private snapshot: Snapshot) {}

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  getSnapshot = (): Snapshot => this.snapshot;

  protected publish(changes: Partial<Snapshot>): void {
    this.snapshot = Object.freeze({ ...this.snapshot, ...changes });
    for (const listener of [...this.listeners]) listener();
  }
}
