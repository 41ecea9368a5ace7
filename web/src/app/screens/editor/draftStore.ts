// The editor's stores of its draft, one after another; a store that a later one supersedes
// before it starts is skipped, so only the latest form values are written.
import { canonicalJson } from '../../../store';
import type { EditorDraft } from '../../continuity/drafts';

export type DraftStatus = 'idle' | 'saving' | 'saved' | 'failed';

export interface DraftWriter {
  save(draft: EditorDraft, expected: EditorDraft | null): Promise<void>;
  remove(draft: EditorDraft): Promise<void>;
}

function sameDraft(a: EditorDraft | null, b: EditorDraft): boolean {
  return a !== null && canonicalJson({ ...a, updatedAt: '' }) === canonicalJson({ ...b, updatedAt: '' });
}

/** One editor's draft chain: the stored draft, the latest store and its status. */
export class DraftChain {
  private tail: Promise<unknown> = Promise.resolve();
  private sequence = 0;
  private commits = 0;
  private failure: unknown = null;

  constructor(
    private readonly writer: DraftWriter,
    private storedDraft: EditorDraft | null,
    private readonly onStatus: (status: DraftStatus) => void,
  ) {}

  get stored(): EditorDraft | null {
    return this.storedDraft;
  }

  /** Why the last failed store failed. */
  get lastFailure(): unknown {
    return this.failure;
  }

  /** Writes that reached the store (for measurements). */
  get commitCount(): number {
    return this.commits;
  }

  /**
   * Queues a store of the draft `build` gives when it runs. Resolves true when the draft is
   * stored (or was already), false when the store failed; a superseded store resolves with
   * the outcome of the store that replaced it.
   */
  store(build: () => EditorDraft, always = false): Promise<boolean> {
    const number = ++this.sequence;
    this.onStatus('saving');
    const run = this.tail.then(async () => {
      if (!always && number !== this.sequence) return null;
      const draft = build();
      if (sameDraft(this.storedDraft, draft)) return true;
      await this.writer.save(draft, this.storedDraft);
      this.commits += 1;
      this.storedDraft = draft;
      return true;
    });
    const outcome = run.then(
      (stored) => stored,
      (failure: unknown) => {
        this.failure = failure;
        return false as const;
      },
    );
    this.tail = outcome;
    return outcome.then((stored) => {
      if (number === this.sequence && stored !== null) this.onStatus(stored ? 'saved' : 'failed');
      if (stored === null) return this.settled();
      return stored;
    });
  }

  /** Resolves once every queued store has settled; true when the last one stored. */
  async settled(): Promise<boolean> {
    let tail: Promise<unknown>;
    do {
      tail = this.tail;
      await tail;
    } while (tail !== this.tail);
    return (await tail) !== false;
  }

  /** Removes the stored draft once the queued stores have settled. */
  async discard(): Promise<void> {
    await this.settled();
    const draft = this.storedDraft;
    if (draft === null) return;
    await this.writer.remove(draft);
    this.storedDraft = null;
  }
}
