// Reading a JSON backup before a restore: every check of the format, and what the file holds.
import { DomainError } from '../errors/domainError';
import { isJsonObject, type JsonObject } from '../record/objectKeys';
import type { RecordKind } from '../record';
import { validateInstant } from '../time';
import { checkBackupCommitSize, checkBackupTextSize, importLimits } from './backupText';
import { parseBackupSettings } from './backupSettings';
import { parseExperienceBackupSettings } from './experienceSettings';
import { readBackupRecords, readBackupRecordsV4, type Backup, type BackupRecord } from './jsonBackup';

export interface UnresolvedRelation {
  recordId: string;
  targetRecordId: string;
}

export interface ImportPreview {
  backup: Backup;
  total: number;
  deleted: number;
  countsByKind: { [kind in RecordKind]: number };
  unresolvedRelations: UnresolvedRelation[];
  /** Always false: a backup describes attachments but never holds their files. */
  attachmentsIncluded: false;
}

const backupMembers = ['schemaVersion', 'exportedAt', 'settings', 'records', 'experience'];

function refuse(field: string, code = 'INVALID_INPUT'): never {
  throw new DomainError(code, field);
}

function parseText(text: unknown): unknown {
  if (typeof text !== 'string') refuse('backup.size');
  checkBackupTextSize(text);
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return refuse('backup.json');
  }
}

function backupObject(value: unknown): JsonObject {
  if (!isJsonObject(value) || !Object.keys(value).every((name) => backupMembers.includes(name))) refuse('backup');
  if (!Object.hasOwn(value, 'settings')) refuse('settings');
  return value;
}

function previewOf(backup: Backup): ImportPreview {
  const countsByKind = { event: 0, note: 0, task: 0, milestone: 0 };
  const ids = new Set(backup.records.map((record) => record.id));
  const unresolvedRelations: UnresolvedRelation[] = [];
  for (const record of backup.records) {
    countsByKind[record.kind] += 1;
    if (record.schemaVersion === 1) continue;
    for (const link of record.experience.related) {
      if (!ids.has(link.recordId)) unresolvedRelations.push({ recordId: record.id, targetRecordId: link.recordId });
    }
  }
  return {
    backup,
    total: backup.records.length,
    deleted: backup.records.filter((record) => record.deletedAt !== null).length,
    countsByKind,
    unresolvedRelations,
    attachmentsIncluded: false,
  };
}

function finish(object: JsonObject, schemaVersion: Backup['schemaVersion'], settings: Backup['settings'], records: BackupRecord[]): ImportPreview {
  const exportedAt = validateInstant(object.exportedAt, 'exportedAt');
  const backup: Backup = { schemaVersion, exportedAt, settings, records };
  if (Object.hasOwn(object, 'experience')) backup.experience = parseExperienceBackupSettings(object.experience);
  checkBackupCommitSize(records, settings, backup.experience);
  return previewOf(backup);
}

/** The checked content of a backup of version 1 to 3 and what restoring it would add. */
export function previewJsonImport(text: unknown): ImportPreview {
  return previewValue(parseText(text));
}

function previewValue(value: unknown): ImportPreview {
  const object = backupObject(value);
  const version = object.schemaVersion;
  if (version !== 1 && version !== 2 && version !== 3) refuse('backup');
  if (!Array.isArray(object.records) || object.records.length > importLimits.records) refuse('backup');
  const settings = parseBackupSettings(object.settings);
  if (version !== 3) {
    const hasDisplay = settings !== null && settings.calendarDisplay !== undefined;
    if (hasDisplay !== (version === 2) || Object.hasOwn(object, 'experience')) refuse('backup.version');
  }
  const records = readBackupRecords(object.records);
  if (version !== 3 && records.some((record) => record.schemaVersion === 2)) refuse('backup.version', 'SCHEMA_UNSUPPORTED');
  return finish(object, version, settings, records);
}

/** `previewJsonImport` that also reads version 4 backups (records of schema 3). */
export function previewJsonImportV4(text: unknown): ImportPreview {
  const value = parseText(text);
  if (!isJsonObject(value) || value.schemaVersion !== 4) return previewValue(value);
  const object = backupObject(value);
  const settings = parseBackupSettings(object.settings);
  const records = readBackupRecordsV4(object.records);
  return finish(object, 4, settings, records);
}
