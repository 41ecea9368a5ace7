// What the drafts shelf shows: the workspace's unfinished editor forms, newest first, or the
// notice that the stored drafts cannot be read (they are then never rewritten).
import type { Record } from '../../record';
import { isJsonObject } from '../../record/objectKeys';
import type { AppController } from '../controller/appController';
import { draftConflicts, validateDrafts, type EditorDraft } from './drafts';
import { ExperienceStore } from './experienceStore';

export interface ShelfItem {
  readonly draft: EditorDraft;
  /** The form's title, or null when it is blank. */
  readonly title: string | null;
  readonly conflict: boolean;
}

export type ShelfView = { readonly kind: 'invalid' } | { readonly kind: 'hidden' } | { readonly kind: 'drafts'; readonly items: readonly ShelfItem[] };

export function draftShelfView(settings: unknown, records: readonly Record[], editorOpen: boolean): ShelfView {
  let items: EditorDraft[];
  try {
    items = validateDrafts(isJsonObject(settings) && Object.hasOwn(settings, 'drafts') ? settings.drafts : null).items;
  } catch {
    return { kind: 'invalid' };
  }
  if (items.length === 0 || editorOpen) return { kind: 'hidden' };
  const ordered = [...items].sort((a, b) => (a.updatedAt < b.updatedAt ? 1 : a.updatedAt > b.updatedAt ? -1 : 0));
  return {
    kind: 'drafts',
    items: ordered.map((draft) => {
      const title = draft.editorFields.draft.title.trim();
      return { draft, title: title === '' ? null : title, conflict: draftConflicts(draft, records) };
    }),
  };
}

/** Removes the draft from the shelf's workspace and reloads the state when that is still open. */
export async function deleteShelfDraft(app: AppController, workspaceId: string, draft: EditorDraft): Promise<void> {
  await new ExperienceStore(app.driver, workspaceId).removeDraft(draft);
  if (app.repo.workspaceId === workspaceId) await app.refresh();
}
