// The text of a JSON backup, its size limits and the commit estimate of restoring it.
import { DomainError } from '../errors/domainError';
import { utf8ByteLength } from '../store';

/** A backup text holds at most 10 MiB of UTF-8 and 200 records. */
export const importLimits = Object.freeze({ bytes: 10_485_760, records: 200 });

/** One restore commit may write at most 16 MiB. */
export const BACKUP_COMMIT_BYTES = 16_777_216;
const ROW_OVERHEAD_BYTES = 1024;

/**
 * Two-space indented JSON ending with one line feed; non-ASCII written as it is. The values
 * are built in member order, so this is the same text a standard indenting writer gives.
 */
export function backupJson(value: unknown): string {
  return `${JSON.stringify(value, null, 2)}\n`;
}

/**
 * Refuses ("INVALID_INPUT", field "backup.size") a backup whose restore would exceed one
 * commit: every record is written three times (row, revision, outbox entry) plus row
 * overhead, and the settings and experience once.
 */
export function checkBackupCommitSize(records: readonly unknown[], settings: unknown, experience?: unknown): void {
  const extra: { settings: unknown; experience?: unknown } = { settings };
  if (experience !== undefined) extra.experience = experience;
  const bytes = 3 * utf8ByteLength(JSON.stringify(records)) + ROW_OVERHEAD_BYTES * records.length + utf8ByteLength(JSON.stringify(extra));
  if (bytes > BACKUP_COMMIT_BYTES) throw new DomainError('INVALID_INPUT', 'backup.size');
}

/** Refuses a backup text above the byte limit. */
export function checkBackupTextSize(text: string): void {
  if (utf8ByteLength(text) > importLimits.bytes) throw new DomainError('INVALID_INPUT', 'backup.size');
}
