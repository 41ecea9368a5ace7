// The workspace store inside the host: the three storage commands over the shell's command call.
import { validateCommitRequest } from '../contract/commitRequest';
import { validateSnapshot } from '../contract/snapshot';
import { assertStorageId } from '../contract/storageId';
import { isStorageErrorCode, StorageError } from '../contract/storageError';
import type { Batch, CommitResult, WorkspaceSnapshot, WorkspaceStoreDriver } from '../contract/types';

/** The shell's command call: rejects with the command's error value or the shell's refusal text. */
export type CommandCall = (command: string, args: Record<string, unknown>) => Promise<unknown>;

/** Maps a rejection of a storage command; unknown codes and the shell's own texts are "STORAGE_IO". */
export function toStorageError(value: unknown): StorageError {
  if (value instanceof StorageError) return value;
  if (typeof value !== 'object' || value === null) return new StorageError('STORAGE_IO');
  const { code, currentGeneration } = value as { code?: unknown; currentGeneration?: unknown };
  if (!isStorageErrorCode(code)) return new StorageError('STORAGE_IO');
  const generation = code === 'CAS_CONFLICT' && Number.isSafeInteger(currentGeneration) ? currentGeneration : undefined;
  return new StorageError(code, generation as number | undefined);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isGeneration(value: unknown, least: number): value is number {
  return Number.isSafeInteger(value) && (value as number) >= least;
}

export class NativeWorkspaceDriver implements WorkspaceStoreDriver {
  constructor(private readonly call: CommandCall) {}

  async load(workspaceId: string): Promise<WorkspaceSnapshot> {
    assertStorageId(workspaceId);
    const reply = await this.send('storage_load', { schemaVersion: 1, workspaceId });
    return validateSnapshot(reply, workspaceId);
  }

  async generation(workspaceId: string): Promise<number> {
    assertStorageId(workspaceId);
    const reply = await this.send('storage_generation', { schemaVersion: 1, workspaceId });
    if (
      !isPlainObject(reply) ||
      Object.keys(reply).sort().join(',') !== 'generation,schemaVersion' ||
      reply.schemaVersion !== 1 ||
      !isGeneration(reply.generation, 0)
    ) {
      throw new StorageError('STORAGE_IO');
    }
    return reply.generation;
  }

  async commit(
    workspaceId: string,
    expectedGeneration: number,
    commitId: string,
    batch: Batch,
  ): Promise<CommitResult> {
    const request = validateCommitRequest({ schemaVersion: 1, workspaceId, expectedGeneration, commitId, batch });
    const reply = await this.send('storage_commit', request);
    if (
      !isPlainObject(reply) ||
      Object.keys(reply).some((key) => key !== 'schemaVersion' && key !== 'generation' && key !== 'replayed') ||
      reply.schemaVersion !== 1 ||
      !isGeneration(reply.generation, 1) ||
      typeof reply.replayed !== 'boolean'
    ) {
      throw new StorageError('STORAGE_IO');
    }
    return { schemaVersion: 1, generation: reply.generation, replayed: reply.replayed };
  }

  private async send(command: string, request: object): Promise<unknown> {
    try {
      return await this.call(command, { request });
    } catch (error) {
      throw toStorageError(error);
    }
  }
}
