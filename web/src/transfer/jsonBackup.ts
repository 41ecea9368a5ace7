// Writing JSON backups: one backup text of at most 200 records, and the export plan that cuts
// a whole workspace into such texts (halving a chunk that is too large to restore in one commit).
import { DomainError } from '../errors/domainError';
import { validateAnyRecord, validateRecord, type Record, type RecordV3 } from '../record';
import { validateInstant } from '../time';
import { utf8ByteLength } from '../store';
import { backupJson, checkBackupCommitSize, checkBackupTextSize, importLimits } from './backupText';
import { parseBackupSettings, type BackupSettings } from './backupSettings';
import { parseExperienceBackupSettings, type ExperienceSettings } from './experienceSettings';

export type BackupRecord = Record | RecordV3;

/** A backup's content, members in file order. */
export interface Backup {
  schemaVersion: 1 | 2 | 3 | 4;
  exportedAt: string;
  settings: BackupSettings | null;
  records: BackupRecord[];
  experience?: ExperienceSettings;
}

export interface ExportPart {
  name: string;
  content: string;
  count: number;
  deleted: number;
  bytes: number;
}

export interface ExportPlan {
  exportedAt: string;
  total: number;
  parts: ExportPart[];
}

type Check = (records: unknown) => BackupRecord[];

function refuse(field: string): never {
  throw new DomainError('INVALID_INPUT', field);
}

function distinctIds<T extends { id: string }>(records: T[]): T[] {
  if (new Set(records.map((record) => record.id)).size !== records.length) refuse('records.duplicateId');
  return records;
}

/** Records of schema 1 and 2, normalized, with distinct ids. */
export function readBackupRecords(records: unknown): Record[] {
  if (!Array.isArray(records)) refuse('records');
  return distinctIds(records.map((record) => validateRecord(record)));
}

/** Records of schema 1 to 3 for a version 4 backup: at most 200, normalized, distinct ids. */
export function readBackupRecordsV4(records: unknown): BackupRecord[] {
  if (!Array.isArray(records)) refuse('records');
  if (records.length > importLimits.records) refuse('backup.records');
  return distinctIds(records.map((record) => validateAnyRecord(record)));
}

/** The experience settings, or undefined when absent or without any member. */
export function readBackupExperience(experience: unknown): ExperienceSettings | undefined {
  if (experience === undefined) return undefined;
  const parsed = parseExperienceBackupSettings(experience);
  return Object.keys(parsed).length === 0 ? undefined : parsed;
}

/** Version of a backup of schema 1 and 2 records. */
export function backupVersion(records: readonly Record[], settings: BackupSettings | null, experience: ExperienceSettings | undefined): 1 | 2 | 3 {
  if (experience !== undefined || records.some((record) => record.schemaVersion === 2)) return 3;
  return settings !== null && settings.calendarDisplay !== undefined ? 2 : 1;
}

function writeBackup(backup: Backup): string {
  checkBackupCommitSize(backup.records, backup.settings, backup.experience);
  const text = backupJson(backup);
  checkBackupTextSize(text);
  return text;
}

function backupOf(
  schemaVersion: Backup['schemaVersion'],
  exportedAt: string,
  settings: BackupSettings | null,
  records: BackupRecord[],
  experience: ExperienceSettings | undefined,
): Backup {
  const backup: Backup = { schemaVersion, exportedAt, settings, records };
  if (experience !== undefined) backup.experience = experience;
  return backup;
}

/** A backup text of records of schema 1 and 2 (versions 1 to 3). */
export function exportJson(records: unknown, settings: unknown, exportedAt: string = new Date().toISOString(), experience?: unknown): string {
  if (Array.isArray(records) && records.length > importLimits.records) refuse('backup.records');
  const checkedSettings = parseBackupSettings(settings);
  const checked = readBackupRecords(records);
  const checkedExperience = readBackupExperience(experience);
  const instant = validateInstant(exportedAt, 'exportedAt');
  const version = backupVersion(checked, checkedSettings, checkedExperience);
  return writeBackup(backupOf(version, instant, checkedSettings, checked, checkedExperience));
}

/** A backup text that may hold records of schema 3 (version 4); without them, `exportJson`'s text. */
export function exportJsonV4(records: unknown, settings: unknown, exportedAt: string = new Date().toISOString(), experience?: unknown): string {
  const checked = readBackupRecordsV4(records);
  if (!checked.some((record) => record.schemaVersion === 3)) return exportJson(checked, settings, exportedAt, experience);
  const checkedSettings = parseBackupSettings(settings);
  const checkedExperience = readBackupExperience(experience);
  const instant = validateInstant(exportedAt, 'exportedAt');
  return writeBackup(backupOf(4, instant, checkedSettings, checked, checkedExperience));
}

/**
 * "tessavorin-" + year to milliseconds of the instant (17 digits, a short fraction padded) +
 * "-part-0002-of-0003.json".
 */
export function backupPartName(exportedAt: string, number: number, count: number): string {
  const instant = validateInstant(exportedAt, 'exportedAt');
  const [whole, fraction = ''] = instant.slice(0, -1).split('.');
  const digits = whole.replace(/\D/g, '') + fraction.padEnd(3, '0').slice(0, 3);
  const four = (value: number) => String(value).padStart(4, '0');
  return `tessavorin-${digits}-part-${four(number)}-of-${four(count)}.json`;
}

function isSizeFailure(error: unknown): boolean {
  return error instanceof DomainError && error.field === 'backup.size';
}

type Writer = (records: BackupRecord[], settings: unknown, exportedAt: string, experience?: unknown) => string;

function planWith(check: Check, write: Writer, records: unknown, settings: unknown, exportedAt: string, experience: unknown): ExportPlan {
  const sorted = check(records).sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
  const written: Array<{ content: string; records: BackupRecord[] }> = [];
  const writeChunk = (chunk: BackupRecord[]): void => {
    try {
      written.push({ content: write(chunk, settings, exportedAt, experience), records: chunk });
    } catch (error) {
      if (!isSizeFailure(error) || chunk.length <= 1) throw error;
      const half = Math.ceil(chunk.length / 2);
      writeChunk(chunk.slice(0, half));
      writeChunk(chunk.slice(half));
    }
  };
  if (sorted.length === 0) writeChunk([]);
  for (let start = 0; start < sorted.length; start += importLimits.records) writeChunk(sorted.slice(start, start + importLimits.records));
  const normalized = validateInstant(exportedAt, 'exportedAt');
  return {
    exportedAt,
    total: sorted.length,
    parts: written.map((part, index) => ({
      name: backupPartName(normalized, index + 1, written.length),
      content: part.content,
      count: part.records.length,
      deleted: part.records.filter((record) => record.deletedAt !== null).length,
      bytes: utf8ByteLength(part.content),
    })),
  };
}

/** The whole workspace as backup texts of at most 200 records each, records in id order. */
export function createJsonExportPlan(records: unknown, settings: unknown, exportedAt: string = new Date().toISOString(), experience?: unknown): ExportPlan {
  return planWith(readBackupRecords, exportJson, records, settings, exportedAt, experience);
}

/** `createJsonExportPlan` with records of schema 3 allowed (version 4 parts). */
export function createJsonExportPlanV4(records: unknown, settings: unknown, exportedAt: string = new Date().toISOString(), experience?: unknown): ExportPlan {
  const check: Check = (value) => {
    if (!Array.isArray(value)) refuse('records');
    return distinctIds(value.map((record) => validateAnyRecord(record)));
  };
  return planWith(check, exportJsonV4, records, settings, exportedAt, experience);
}
