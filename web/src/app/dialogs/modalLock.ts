// The page's one count of open modal dialogs. The body's overflow is saved when the first
// opens and put back when the last closes, in whatever order they close.

/** The body style the lock changes. */
export interface OverflowTarget {
  overflow: string;
}

export class ModalLock {
  private open = 0;
  private saved = '';

  constructor(private readonly target: () => OverflowTarget) {}

  get count(): number {
    return this.open;
  }

  /** Registers an open dialog; returns its release, which does nothing after the first call. */
  acquire(): () => void {
    if (this.open === 0) {
      const style = this.target();
      this.saved = style.overflow;
      style.overflow = 'hidden';
    }
    this.open += 1;
    let released = false;
    return () => {
      if (released) return;
      released = true;
      this.open -= 1;
      if (this.open === 0) this.target().overflow = this.saved;
    };
  }
}

export const modalLock = new ModalLock(() => document.body.style);

/** Whether a modal dialog is open on the page. */
export function modalOpen(): boolean {
  return modalLock.count > 0 || (typeof document !== 'undefined' && document.querySelector('dialog[open]') !== null);
}
