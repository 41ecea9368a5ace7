// Keeps the open editor's form as a draft of its workspace: armed by the first change that makes
// the form dirty, then one store per change, run one after another.
import { useCallback, useEffect, useState } from 'react';
import type { Record, Schedule } from '../../../record';
import type { SeriesScope } from '../../../occurrences';
import type { AppController } from '../../controller/appController';
import { ExperienceStore } from '../../continuity/experienceStore';
import type { EditorDraft, EditorFields } from '../../continuity/drafts';
import { DraftChain, type DraftStatus } from './draftStore';

export interface DraftAutosaveInput {
  readonly controller: AppController;
  readonly workspaceId: string;
  readonly draftId: string;
  readonly base: Record | null;
  readonly occurrence: Schedule | null;
  readonly scope: SeriesScope;
  readonly date: string;
  readonly fields: EditorFields;
  readonly dirty: boolean;
  readonly restored: EditorDraft | null;
}

export interface DraftAutosave {
  readonly status: DraftStatus;
  /** Stores the fields; true when they are stored. */
  persist: (fields: EditorFields) => Promise<boolean>;
  discard: () => Promise<void>;
  /** Stores the fields one last time and answers the stored draft (the last one when that fails). */
  forSave: (fields: EditorFields) => Promise<EditorDraft | null>;
  /** Why the last failed store failed. */
  failure: () => unknown;
}

export function useDraftAutosave(input: DraftAutosaveInput): DraftAutosave {
  const { controller, workspaceId, draftId, base, occurrence, scope, date, fields, dirty, restored } = input;
  const [status, setStatus] = useState<DraftStatus>(restored === null ? 'idle' : 'saved');
  // One chain per editor: the dialog is built afresh for each request. A status set after the
  // editor closed changes nothing.
  const [chain] = useState(() => {
    const store = new ExperienceStore(controller.driver, workspaceId);
    const writer = { save: (draft: EditorDraft, expected: EditorDraft | null) => store.saveDraft(draft, expected), remove: (draft: EditorDraft) => store.removeDraft(draft) };
    return new DraftChain(writer, restored, setStatus);
  });

  const persist = useCallback(
    (values: EditorFields, always = false) =>
      chain.store((): EditorDraft => {
        return {
          draftId,
          recordId: base?.id ?? null,
          baseContent: base,
          originalOccurrence: occurrence,
          editorFields: { draft: structuredClone(values), date, scope },
          updatedAt: new Date().toISOString(),
        };
      }, always).then((stored) => {
        if (stored) controller.editorDraftStored();
        return stored;
      }),
    [chain, controller, draftId, base, occurrence, date, scope],
  );

  const [armed, setArmed] = useState(restored !== null);
  if (dirty && !armed) setArmed(true);
  useEffect(() => {
    if (armed) void persist(fields);
  }, [armed, persist, fields]);

  useEffect(() => controller.guardEditor(() => chain.settled()), [chain, controller]);

  useEffect(() => {
    if (!dirty || (status !== 'saving' && status !== 'failed')) return undefined;
    const onBeforeUnload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = '';
    };
    window.addEventListener('beforeunload', onBeforeUnload);
    return () => window.removeEventListener('beforeunload', onBeforeUnload);
  }, [dirty, status]);

  const discard = useCallback(() => chain.discard(), [chain]);
  const forSave = useCallback(async (values: EditorFields) => {
    await persist(values, true);
    return chain.stored;
  }, [chain, persist]);
  return { status, failure: () => chain.lastFailure, persist: useCallback((values: EditorFields) => persist(values, true), [persist]), discard, forSave };
}
