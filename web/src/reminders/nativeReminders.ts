// The page's side of the host's reminder plan: the status, the plan of the open workspace sent
// under the host's revision check, and the clear when the user leaves a workspace.
import { nativeShell } from '../shell/nativeShell';
import type { Record } from '../record';
import { invoke } from '../shell/core';
import { planReminders } from './planReminders';
import { reminderCapacity, reminderRecordGenerations } from './reminderRecordGenerations';
import { browserReminderStatus, type ReminderStatus } from './reminderStatus';
import { sha256Hex } from '../digest/sha256';

export const REMINDER_TITLE_CODE_POINTS = 120;
/** Sends of one scheduling: the first, one after a revision conflict, one after a fresh plan. */
export const REMINDER_SENDS_PER_SCHEDULING = 3;

/** One reminder as the host schedules it. */
export interface NativeReminderItem {
  readonly id: string;
  readonly recordId: string;
  readonly fireAt: string;
  readonly title: string;
  readonly body: string;
}

export interface ReminderPlanOutcome {
  readonly status: ReminderStatus;
  /** The plan left reminders out for capacity. */
  readonly overflow: boolean;
}

export interface ReminderPlanPreferences {
  readonly timeZone: string;
}

/** The host's reminder commands; the shell's by default, a stand-in in tests. */
export interface ReminderHost {
  readonly native: boolean;
  status(workspaceId: string): Promise<ReminderStatus>;
  reconcile(request: { [member: string]: unknown }): Promise<unknown>;
  requestPermission(): Promise<void>;
}

export const shellReminderHost: ReminderHost = {
  get native() {
    return nativeShell;
  },
  status: (workspaceId) => invoke<ReminderStatus>('reminders_status', { request: { schemaVersion: 1, workspaceId } }),
  reconcile: (request) => invoke<unknown>('reminders_reconcile', { request }),
  requestPermission: async () => {
    await invoke('native_request_notification_permission', { request: { schemaVersion: 1 } });
  },
};

function codeOf(error: unknown): unknown {
  return typeof error === 'object' && error !== null ? (error as { code?: unknown }).code : undefined;
}

/** The first code points of a text, never half of a surrogate pair. */
function firstCodePoints(text: string, count: number): string {
  let end = 0;
  let taken = 0;
  while (end < text.length && taken < count) {
    const unit = text.charCodeAt(end);
    end += unit >= 0xd800 && unit <= 0xdbff && end + 1 < text.length ? 2 : 1;
    taken += 1;
  }
  return text.slice(0, end);
}

/**
 * The host's items for the workspace's plan. Rejects with {code: "REMINDER_PLAN_INCOMPLETE"}
 * when the planner cannot give a whole plan (the host then keeps its previous one).
 */
export async function buildNativeReminderItems(
  workspaceId: string,
  records: readonly Record[],
  timeZone: string,
  now: string,
  capacity: number,
): Promise<{ items: NativeReminderItem[]; overflow: boolean }> {
  const plan = planReminders(records, { workspaceId, timeZone, now, capacity });
  if (plan.status === 'candidate-limit' || plan.status === 'unsupported') throw { code: 'REMINDER_PLAN_INCOMPLETE' };
  const titles = new Map(records.map((record) => [record.id.toLowerCase(), record.title]));
  const items = await Promise.all(
    plan.notifications.map(async (notification) => ({
      id: await sha256Hex(notification.legacyIdentity ?? notification.id),
      recordId: notification.recordId,
      fireAt: notification.fireAt,
      title: firstCodePoints(titles.get(notification.recordId) ?? '', REMINDER_TITLE_CODE_POINTS),
      body: '',
    })),
  );
  return { items, overflow: plan.status === 'capacity-limited' };
}

/** The host's reminder status for the workspace; the browser status outside the host. */
export async function remindersStatus(workspaceId: string, host: ReminderHost = shellReminderHost): Promise<ReminderStatus> {
  if (!host.native) return browserReminderStatus;
  return host.status(workspaceId);
}

/**
 * Plans the workspace's reminders and sends them. A revision conflict is retried once with a
 * fresh status and the same items; a refusal because a fire time passed meanwhile is planned
 * again once from a fresh time; at most three sends in all. Outside the host, and while the
 * host cannot deliver reminders, nothing is planned or sent.
 */
export async function scheduleNativeReminders(
  workspaceId: string,
  records: readonly Record[],
  preferences: ReminderPlanPreferences,
  host: ReminderHost = shellReminderHost,
  clock: () => string = () => new Date().toISOString(),
): Promise<ReminderPlanOutcome> {
  if (!host.native) return { status: browserReminderStatus, overflow: false };
  let status = await host.status(workspaceId);
  if (status.background === 'unavailable') return { status, overflow: false };
  const capacity = reminderCapacity(status);
  let plan = await buildNativeReminderItems(workspaceId, records, preferences.timeZone, clock(), capacity);
  let conflictRetried = false;
  let replanned = false;
  for (let send = 1; ; send += 1) {
    try {
      const generations = await reminderRecordGenerations(status, plan.items.map((item) => item.recordId), records, preferences.timeZone);
      await host.reconcile({ schemaVersion: 1, workspaceId, expectedRevision: status.revision, items: plan.items, ...generations });
      break;
    } catch (error) {
      const code = codeOf(error);
      if (send >= REMINDER_SENDS_PER_SCHEDULING) throw error;
      if (code === 'CAS_CONFLICT' && !conflictRetried) {
        conflictRetried = true;
        status = await host.status(workspaceId);
      } else if (code === 'INVALID_INPUT' && !replanned && plan.items.length > 0) {
        replanned = true;
        plan = await buildNativeReminderItems(workspaceId, records, preferences.timeZone, clock(), capacity);
      } else {
        throw error;
      }
    }
  }
  return { status: await host.status(workspaceId), overflow: plan.overflow };
}

/**
 * Empties the host's plan when it belongs to the workspace being left; sends nothing when the
 * host's plan is another workspace's or reminders are unavailable. One retry after a conflict.
 */
export async function clearNativeReminders(workspaceId: string, host: ReminderHost = shellReminderHost): Promise<void> {
  if (!host.native) return;
  for (let attempt = 1; ; attempt += 1) {
    const status = await host.status(workspaceId);
    if (status.background === 'unavailable' || status.activeWorkspaceId !== workspaceId) return;
    try {
      const generations = await reminderRecordGenerations(status, [], [], 'UTC');
      await host.reconcile({ schemaVersion: 1, workspaceId, expectedRevision: status.revision, items: [], ...generations });
      return;
    } catch (error) {
      if (attempt >= 2 || codeOf(error) !== 'CAS_CONFLICT') throw error;
    }
  }
}

/** Asks the system for permission to show notifications (inside the host only). */
export async function requestNotificationPermission(host: ReminderHost = shellReminderHost): Promise<void> {
  if (!host.native) return;
  await host.requestPermission();
}
