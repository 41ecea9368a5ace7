// The record editor's form state and operations over the controller's editor request.
import { useCallback, useMemo, useState } from 'react';
import { errorMessage } from '../../../messages';
import { occurrenceAsRecord, type SeriesScope } from '../../../occurrences';
import type { Record, RecordKind } from '../../../record';
import { remapCopies } from '../../../store';
import { localDateTimeCandidates } from '../../../time';
import type { QuickCaptureResult } from '../../capture';
import type { AppController } from '../../controller/appController';
import type { EditorRequest } from '../../controller/appState';
import { draftConflicts, type EditorFields } from '../../continuity/drafts';
import type { DraftStatus } from './draftStore';
import { applyCapture as capturedFields, changeKind as kindFields, editorFieldsFromRecord, updateField } from './editorFields';
import { recordFromEditorFields } from './recordFromEditorFields';
import { useDraftAutosave } from './useDraftAutosave';

export interface RecordEditorState {
  readonly draft: EditorFields;
  readonly base: Record | null;
  readonly dirty: boolean;
  readonly saving: boolean;
  readonly error: string | null;
  readonly code: string | null;
  readonly confirmLeave: boolean;
  readonly capturePending: boolean;
  readonly scope: SeriesScope;
  readonly draftStatus: DraftStatus;
  readonly restoreConflict: boolean;
  readonly defaultTimeZone: string;
  update: <K extends keyof EditorFields>(name: K, value: EditorFields[K]) => void;
  changeKind: (kind: RecordKind) => void;
  applyCapture: (capture: QuickCaptureResult) => void;
  setCapturePending: (pending: boolean) => void;
  save: (copy?: boolean) => Promise<void>;
  keepDraft: () => Promise<void>;
  discard: () => Promise<void>;
  close: () => void;
  cancelLeave: () => void;
  candidates: (which: 'start' | 'end') => string[];
  retryDraft: () => void;
}

function codeOf(error: unknown): string {
  const code = typeof error === 'object' && error !== null ? (error as { code?: unknown }).code : undefined;
  return typeof code === 'string' ? code : 'UNKNOWN';
}

/** The record the form starts from: the occurrence for its scope, else the record itself. */
function openedRecord(request: EditorRequest): Record | null {
  const { record, occurrence, scope = 'all' } = request;
  if (record === null || occurrence === undefined) return record;
  try {
    return occurrenceAsRecord(record, occurrence, scope);
  } catch {
    return record;
  }
}

export function useRecordEditor(controller: AppController, request: EditorRequest): RecordEditorState {
  const state = controller.getSnapshot();
  const prefs = state.prefs;
  const scope = request.scope ?? 'all';
  const restored = request.restoredDraft ?? null;
  const [opened] = useState(() => openedRecord(request));
  const [initial] = useState(() =>
    editorFieldsFromRecord(opened, request.kind, request.date, {
      timeZone: prefs.timeZone,
      durationMinutes: prefs.defaultDurationMinutes,
      reminders: prefs.defaultReminders,
    }),
  );
  const [draft, setDraft] = useState<EditorFields>(() => (restored === null ? initial : structuredClone(restored.editorFields.draft)));
  const [restoreConflict] = useState(() => restored !== null && draftConflicts(restored, state.records));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [code, setCode] = useState<string | null>(null);
  const [confirmLeave, setConfirmLeave] = useState(false);
  const [capturePending, setCapturePending] = useState(false);
  const initialText = useMemo(() => JSON.stringify(initial), [initial]);
  const dirty = capturePending || JSON.stringify(draft) !== initialText;

  const autosave = useDraftAutosave({
    controller,
    workspaceId: request.workspaceId,
    draftId: request.draftId,
    base: request.record,
    occurrence: request.occurrence ?? null,
    scope,
    date: request.date,
    fields: draft,
    dirty: dirty && !capturePending,
    restored,
  });

  const stillOpen = useCallback(() => {
    const current = controller.getSnapshot().editor;
    return controller.repo.workspaceId === request.workspaceId && current !== null && current.draftId === request.draftId;
  }, [controller, request.draftId, request.workspaceId]);

  const fail = useCallback((failure: unknown) => {
    setError(errorMessage(failure));
    setCode(codeOf(failure));
    setConfirmLeave(false);
  }, []);

  const finish = useCallback(async () => {
    if (!stillOpen()) return;
    await controller.refresh();
    if (stillOpen()) controller.closeEditor();
  }, [controller, stillOpen]);

  const save = useCallback(
    async (copy = false) => {
      if (capturePending || saving) return;
      setSaving(true);
      setError(null);
      try {
        if (restoreConflict && !copy) throw Object.assign(new Error('VERSION_CONFLICT'), { code: 'VERSION_CONFLICT' });
        const now = new Date().toISOString();
        let record = recordFromEditorFields(draft, opened, { now, newId: controller.newId });
        if (copy) record = remapCopies([record], controller.newId, now, false)[0];
        const stored = await autosave.forSave(draft);
        await controller.saveEditorDraft(
          record,
          copy ? null : request.record,
          stored,
          request.workspaceId,
          request.draftId,
          copy ? undefined : request.occurrence,
          scope,
        );
      } catch (failure) {
        fail(failure);
      } finally {
        setSaving(false);
      }
    },
    [autosave, capturePending, controller, draft, fail, opened, request, restoreConflict, saving, scope],
  );

  const keepDraft = useCallback(async () => {
    if (capturePending) return;
    try {
      if (!(await autosave.persist(draft))) throw autosave.failure();
      await finish();
    } catch (failure) {
      fail(failure);
    }
  }, [autosave, capturePending, draft, fail, finish]);

  const discard = useCallback(async () => {
    try {
      await autosave.discard();
      await finish();
    } catch (failure) {
      fail(failure);
    }
  }, [autosave, fail, finish]);

  const close = useCallback(() => {
    if (saving) return;
    if (dirty) setConfirmLeave(true);
    else void discard();
  }, [dirty, discard, saving]);

  return {
    draft,
    base: opened,
    dirty,
    saving,
    error,
    code,
    confirmLeave,
    capturePending,
    scope,
    draftStatus: autosave.status,
    restoreConflict,
    defaultTimeZone: prefs.timeZone,
    update: (name, value) => {
      setDraft((fields) => updateField(fields, name, value));
      setError(null);
    },
    changeKind: (kind) => {
      setDraft((fields) => kindFields(fields, kind, prefs.defaultReminders));
      setError(null);
    },
    applyCapture: (capture) => {
      setDraft((fields) => capturedFields(fields, capture));
      setCapturePending(false);
      setError(null);
    },
    setCapturePending,
    save,
    keepDraft,
    discard,
    close,
    cancelLeave: () => setConfirmLeave(false),
    candidates: (which) => {
      try {
        return localDateTimeCandidates(draft[which], draft.timeZone);
      } catch {
        return [];
      }
    },
    retryDraft: () => void autosave.persist(draft),
  };
}
