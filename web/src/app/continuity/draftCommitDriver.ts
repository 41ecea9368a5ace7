// A store driver that removes one editor draft in the same commit as the record it saves.
import { DomainError } from '../../errors/domainError';
import { isJsonObject } from '../../record/objectKeys';
import { canonicalCopy, canonicalJson, StorageError, type Batch, type CommitResult, type JsonValue, type WorkspaceSnapshot } from '../../store';
import { namespaceValue, withMember, type SettingsObject } from '../../store/repository/settingsNamespaces';
import { validateDrafts, type EditorDraft } from './drafts';
import type { NamespaceDriver } from './settingsNamespaceWriter';

interface PreparedCommit {
  readonly generation: number;
  readonly batch: Batch;
}

/**
 * Wraps `driver` so that every commit also drops the draft `draftId` from the drafts namespace,
 * and fails with "CAS_CONFLICT" when the stored draft is no longer `storedDraft` (null: none).
 * A commit id sent again is sent with exactly the arguments of its first sending, so that the
 * repository's retry stays idempotent. A drafts namespace that fails its check is left as it
 * is: the record is still committed, without touching the drafts.
 */
export function draftCommitDriver(
  driver: NamespaceDriver,
  storedDraft: EditorDraft | null,
  draftId: string | undefined = storedDraft?.draftId,
): NamespaceDriver {
  if (typeof draftId !== 'string' || draftId === '') throw new DomainError('INVALID_INPUT', 'draftId');
  const id = draftId.toLowerCase();
  const expectedText = canonicalJson(storedDraft);
  const prepared = new Map<string, PreparedCommit>();

  const send = (workspaceId: string, commitId: string, commit: PreparedCommit): Promise<CommitResult> => {
    prepared.set(commitId, commit);
    return driver.commit(workspaceId, commit.generation, commitId, commit.batch);
  };

  return {
    load: (workspaceId: string): Promise<WorkspaceSnapshot> => driver.load(workspaceId),
    async commit(workspaceId: string, generation: number, commitId: string, batch: Batch): Promise<CommitResult> {
      const earlier = prepared.get(commitId);
      if (earlier !== undefined) return driver.commit(workspaceId, earlier.generation, commitId, earlier.batch);
      const snapshot = await driver.load(workspaceId);
      if (snapshot.generation !== generation) throw new StorageError('CAS_CONFLICT', snapshot.generation);
      if (!isJsonObject(snapshot.settings) && snapshot.settings !== null) return send(workspaceId, commitId, { generation, batch });
      const settings = (snapshot.settings ?? {}) as SettingsObject;
      let items: EditorDraft[];
      try {
        items = validateDrafts(namespaceValue(settings, 'drafts')).items;
      } catch {
        return send(workspaceId, commitId, { generation, batch });
      }
      const stored = items.find((item) => item.draftId.toLowerCase() === id) ?? null;
      if (canonicalJson(stored) !== expectedText) throw new StorageError('CAS_CONFLICT', snapshot.generation);
      const others = items.filter((item) => item !== stored);
      const drafts = canonicalCopy<JsonValue>({ version: 1, items: others });
      const value = canonicalCopy<JsonValue>(withMember(settings, 'drafts', drafts));
      return send(workspaceId, commitId, { generation, batch: { ...batch, settings: { value } } });
    },
  };
}
