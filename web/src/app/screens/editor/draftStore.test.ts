import { describe, expect, it } from 'vitest';
import type { EditorDraft } from '../../continuity/drafts';
import { DraftChain, type DraftStatus } from './draftStore';

function draft(title: string, updatedAt = '2026-01-01T00:00:00Z'): EditorDraft {
  return { draftId: 'd', recordId: null, baseContent: null, originalOccurrence: null, editorFields: { draft: { title } as never, date: '2026-01-01', scope: 'all' }, updatedAt };
}

function writer(fail: (title: string) => boolean = () => false) {
  const written: string[] = [];
  let release: () => void = () => undefined;
  let gate: Promise<void> = Promise.resolve();
  return {
    written,
    hold() {
      gate = new Promise((resolve) => (release = resolve));
    },
    open: () => release(),
    async save(item: EditorDraft, expected: EditorDraft | null) {
      await gate;
      if (fail(item.editorFields.draft.title)) throw new Error('CAS_CONFLICT');
      written.push(`${expected?.editorFields.draft.title ?? '-'}>${item.editorFields.draft.title}`);
    },
    async remove(item: EditorDraft) {
      written.push(`x${item.editorFields.draft.title}`);
    },
  };
}

describe('the draft chain', () => {
  it('writes the running store and only the latest of those queued behind it, with the expected value', async () => {
    const store = writer();
    const statuses: DraftStatus[] = [];
    const chain = new DraftChain(store, null, (status) => statuses.push(status));
    store.hold();
    const first = chain.store(() => draft('a'));
    await new Promise((resolve) => setTimeout(resolve, 0));
    const skipped = chain.store(() => draft('ab'));
    const last = chain.store(() => draft('abc'));
    store.open();
    expect(await Promise.all([first, skipped, last])).toEqual([true, true, true]);
    expect(store.written).toEqual(['->a', 'a>abc']);
    expect(chain.commitCount).toBe(2);
    expect(statuses.at(-1)).toBe('saved');
  });

  it('an equal draft apart from its time writes nothing; a failure keeps the last stored draft', async () => {
    const store = writer((title) => title === 'bad');
    const statuses: DraftStatus[] = [];
    const chain = new DraftChain(store, draft('a'), (status) => statuses.push(status));
    expect(await chain.store(() => draft('a', '2026-02-02T00:00:00Z'))).toBe(true);
    expect(store.written).toEqual([]);
    expect(await chain.store(() => draft('bad'))).toBe(false);
    expect(statuses.at(-1)).toBe('failed');
    expect(chain.stored?.editorFields.draft.title).toBe('a');
    await chain.discard();
    expect(store.written).toEqual(['xa']);
    expect(chain.stored).toBeNull();
  });
});
