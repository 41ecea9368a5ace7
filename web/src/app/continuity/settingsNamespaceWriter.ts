// The one writer of a workspace settings namespace: compare-and-set on the namespace's previous
// value, committed against the loaded generation.
import { DomainError } from '../../errors/domainError';
import { canonicalCopy, canonicalJson, StorageError, type Batch, type JsonValue, type WorkspaceSnapshot, type WorkspaceStoreDriver } from '../../store';
import { isSettingsNamespace, namespaceValue, settingsObject, withMember } from '../../store/repository/settingsNamespaces';

export type NamespaceDriver = Pick<WorkspaceStoreDriver, 'load' | 'commit'>;

function hasCode(error: unknown, code: string): boolean {
  return error instanceof StorageError && error.code === code;
}

/**
 * Replaces the namespace by `next` when it still holds `expected` (null: absent) and answers the
 * reloaded snapshot. A moved generation is retried once from a fresh load; an unknown outcome
 * ("STORAGE_IO") resends the same commit once. Fails with "CAS_CONFLICT" when the namespace
 * changed or the generation moved twice; every other failure keeps its own code. Settings that
 * are not an object are refused ("INVALID_INPUT", field "settings") rather than overwritten.
 */
export async function writeSettingsNamespace(
  driver: NamespaceDriver,
  workspaceId: string,
  namespace: string,
  expected: unknown,
  next: unknown,
): Promise<WorkspaceSnapshot> {
  if (!isSettingsNamespace(namespace)) throw new DomainError('INVALID_INPUT', 'settings.namespace');
  const expectedText = canonicalJson(expected === undefined ? null : expected);
  const value = canonicalCopy<JsonValue>(next);
  for (let attempt = 1; ; attempt += 1) {
    const snapshot = await driver.load(workspaceId);
    const settings = settingsObject(snapshot.settings);
    if (canonicalJson(namespaceValue(settings, namespace)) !== expectedText) throw new StorageError('CAS_CONFLICT');
    const batch: Batch = { settings: { value: withMember(settings, namespace, value) } };
    const commitId = crypto.randomUUID();
    try {
      await driver.commit(workspaceId, snapshot.generation, commitId, batch);
    } catch (error) {
      if (hasCode(error, 'CAS_CONFLICT')) {
        if (attempt === 1) continue;
        throw new StorageError('CAS_CONFLICT');
      }
      if (!hasCode(error, 'STORAGE_IO')) throw error;
      await driver.commit(workspaceId, snapshot.generation, commitId, batch);
    }
    return driver.load(workspaceId);
  }
}
