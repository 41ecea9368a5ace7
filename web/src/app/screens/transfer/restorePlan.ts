// What confirming a backup's preview restores: the preferences, the experience namespaces, and
// the settings namespaces the chosen switches will replace.
import { translate } from '../../../messages';
import type { Record } from '../../../record';
import { readPreferences, type Preferences } from '../../../store';
import type { ImportPreview } from '../../../transfer/backupPreview';
import { hasUnreleasedContent } from '../../../transfer/releasedImport';

export interface RestoreChoice {
  /** Restore the backup's display preferences. */
  preferences: boolean;
  /** Restore the backup's experience settings. */
  experience: boolean;
}

export interface RestoreRequest {
  preferences: Preferences | undefined;
  experience: { [namespace: string]: unknown } | undefined;
}

/**
 * The preferences and experience that confirming writes: the backup's display preferences read
 * as stored preferences, keeping the current entry defaults, when chosen and present.
 */
export function restoreRequest(preview: ImportPreview, choice: RestoreChoice, current: Preferences): RestoreRequest {
  const settings = preview.backup.settings;
  const preferences =
    choice.preferences && settings !== null
      ? {
          ...readPreferences({ preferences: settings }),
          defaultDurationMinutes: current.defaultDurationMinutes,
          defaultReminderMinutes: current.defaultReminderMinutes,
          defaultReminders: [...current.defaultReminders],
        }
      : undefined;
  const experience = choice.experience && offersExperience(preview) ? { ...preview.backup.experience } : undefined;
  return { preferences, experience };
}

/** The backup holds experience settings to restore: at least one namespace, not an empty object. */
export function offersExperience(preview: ImportPreview): boolean {
  return Object.keys(preview.backup.experience ?? {}).length > 0;
}

/** The settings namespaces the request replaces, in the order they are written. */
export function replacedNamespaces(request: RestoreRequest): string[] {
  return [...(request.preferences !== undefined ? ['preferences'] : []), ...Object.keys(request.experience ?? {})];
}

/** Their names for the dialog, joined by the list separator. */
export function replacedNamespaceNames(request: RestoreRequest): string {
  return replacedNamespaces(request)
    .map((name) => translate(`settingsPage.restoreNamespace.${name}`))
    .join('、');
}

/** The records a restore copies: those of schema 1 and 2 (what the version 1 to 3 reader gives). */
export function restorableRecords(preview: ImportPreview): Record[] {
  return preview.backup.records.filter((record): record is Record => record.schemaVersion !== 3);
}

/** The records, or (only when `withExperience`) the experience, hold data without an editor. */
export function previewUnreleased(preview: ImportPreview, withExperience: boolean): boolean {
  return hasUnreleasedContent(restorableRecords(preview), withExperience ? preview.backup.experience : undefined);
}

/** A record of schema 2 or 3 in the file describes attachments. */
export function hasAttachmentReferences(preview: ImportPreview): boolean {
  return preview.backup.records.some((record) => record.schemaVersion !== 1 && record.experience.attachments.length > 0);
}
