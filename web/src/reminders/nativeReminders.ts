// The page's side of the host's reminder plan. Planning reminders into the host's queue is not
// built yet: while the host reports its background delivery as unavailable nothing is planned,
// and otherwise planning fails openly instead of pretending that reminders were set.
import { invoke } from '../shell/core';
import { nativeShell } from '../app/nativeShell';
import type { Record } from '../record';
import { isUuidText } from '../record/uuid';
import { defaultReminderStatus, sha256Hex, type ReminderStatus } from './reminderStatus';

export interface ReminderPlanOutcome {
  readonly status: ReminderStatus;
  /** The plan left reminders out for capacity. */
  readonly overflow: boolean;
}

/** The activation the host hands over when a reminder notification was clicked. */
export interface ReminderActivation {
  readonly workspaceHash: string;
  readonly recordId: string;
  readonly revision: number;
}

export interface ReminderPlanPreferences {
  readonly timeZone: string;
}

/** The host's reminder status for the workspace; the default status outside the host. */
export async function remindersStatus(workspaceId: string): Promise<ReminderStatus> {
  if (!nativeShell) return defaultReminderStatus;
  return invoke<ReminderStatus>('reminders_status', { request: { schemaVersion: 1, workspaceId } });
}

/**
 * Plans the workspace's reminders on the device. Outside the host and while the host's
 * background delivery is unavailable it answers the status without planning; rejects with
 * {code: "PLATFORM_UNAVAILABLE"} where the host could deliver reminders that this page
 * cannot plan yet, and with the command's error value when the status cannot be read.
 */
export async function scheduleNativeReminders(
  workspaceId: string,
  _records: readonly Record[],
  _preferences: ReminderPlanPreferences,
): Promise<ReminderPlanOutcome> {
  if (!nativeShell) return { status: defaultReminderStatus, overflow: false };
  const status = await remindersStatus(workspaceId);
  if (status.background === 'unavailable') return { status, overflow: false };
  throw { code: 'PLATFORM_UNAVAILABLE' };
}

/** Empties the native plan when it belongs to the workspace; nothing is ever planned here yet. */
export async function clearNativeReminders(_workspaceId: string): Promise<void> {}

/** Asks the system for permission to show notifications (inside the host only). */
export async function requestNotificationPermission(): Promise<void> {
  if (!nativeShell) return;
  await invoke('native_request_notification_permission', { request: { schemaVersion: 1 } });
}

/** Whether a well-formed activation names the workspace. */
export async function activationMatches(workspaceId: string, activation: unknown): Promise<boolean> {
  if (typeof activation !== 'object' || activation === null) return false;
  const { workspaceHash, recordId, revision } = activation as Partial<ReminderActivation>;
  if (typeof workspaceHash !== 'string' || !/^[0-9a-f]{64}$/.test(workspaceHash)) return false;
  if (!isUuidText(recordId)) return false;
  if (typeof revision !== 'number' || !Number.isSafeInteger(revision) || revision < 0) return false;
  return (await sha256Hex(workspaceId)) === workspaceHash;
}
