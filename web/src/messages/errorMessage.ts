// One catalogue text for any failure that reaches a screen: host, record core, sync
// service and page error values, and anything else that was thrown.

import { StorageError } from '../store';
import { messageCatalogue, translate } from './messageCatalogue';

/** Fields whose failures have a text of their own, checked before the code. */
const fieldTexts: Readonly<Record<string, string>> = {
  'reminders.googleDate': 'editor.googleDateReminders',
  'reminders.selection': 'editor.reminderSelectionInvalid',
  title: 'errors.titleLength',
  'import.unreleased': 'experienceCompatibility.unreleasedImport',
  'sync.capability': 'experienceCompatibility.serverRequired',
  'backup.size': 'errorCode.IMPORT_TOO_LARGE',
  'backup.records': 'errorCode.IMPORT_TOO_LARGE',
};

const unknownKey = 'errorCode.UNKNOWN';

function memberText(error: unknown, name: 'code' | 'field'): string | null {
  if (typeof error !== 'object' || error === null) return null;
  const value: unknown = (error as Record<string, unknown>)[name];
  return value === undefined || value === null ? null : String(value);
}

function codeKey(error: unknown): string {
  const code = memberText(error, 'code');
  const key = `errorCode.${code ?? 'UNKNOWN'}`;
  if (messageCatalogue.exists(key)) return key;
  return error instanceof StorageError ? 'errorCode.STORAGE_IO' : unknownKey;
}

function messageKey(error: unknown): string {
  const field = memberText(error, 'field') ?? '';
  const fieldKey = fieldTexts[field];
  if (fieldKey !== undefined && Object.hasOwn(fieldTexts, field)) return fieldKey;
  if (field.startsWith('backup')) return 'errorCode.INVALID_BACKUP';
  return codeKey(error);
}

/** The user text of any error value or thrown object. Never throws. */
export function errorMessage(error: unknown): string {
  let key: string;
  try {
    key = messageKey(error);
  } catch {
    key = unknownKey;
  }
  return translate(key);
}
