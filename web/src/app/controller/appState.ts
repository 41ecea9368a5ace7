// The one immutable record of the page's user-interface state, and the values it holds.
import type { Record, RecordKind, Schedule } from '../../record';
import type { SeriesScope } from '../../occurrences';
import type { WorkspaceSnapshot } from '../../store';
import type { Preferences } from '../../store';
import type { ReminderStatus } from '../../reminders/reminderStatus';
import type { CapabilityReport } from '../bridge';
import type { AccountSession } from '../../account/accountSession';
import type { EditorDraft } from '../continuity/drafts';
import type { RouteId } from './routes';

export type ToastTone = 'success' | 'error';

export interface Toast {
  readonly text: string;
  readonly tone: ToastTone;
  /** Present only when the toast offers undo. */
  readonly undo?: () => Promise<unknown>;
}

/** What the record editor is asked to show. */
export interface EditorRequest {
  /** A deep copy of the record being edited, or null for a new record. */
  readonly record: Record | null;
  readonly kind: RecordKind;
  readonly date: string;
  readonly draftId: string;
  readonly workspaceId: string;
  readonly occurrence?: Schedule;
  readonly scope?: SeriesScope;
  readonly restoredDraft?: EditorDraft;
}

export type SessionPersistence = 'memory' | 'saved' | 'failed';

export interface AppState {
  readonly loading: boolean;
  readonly fatal: string | null;
  readonly route: RouteId;
  readonly snapshot: WorkspaceSnapshot | null;
  /** Record contents of the snapshot's rows, trashed records included, in snapshot order. */
  readonly records: readonly Record[];
  readonly prefs: Preferences;
  readonly selectedDate: string;
  readonly editor: EditorRequest | null;
  readonly detail: string | null;
  /** The occurrence's schedule to show in the detail view; absent: the record's own. */
  readonly detailSchedule?: Schedule;
  readonly busy: boolean;
  readonly syncing: boolean;
  readonly online: boolean;
  readonly session: AccountSession | null;
  readonly sessionRestoring: boolean;
  readonly sessionPersistence: SessionPersistence;
  readonly sessionExpired: boolean;
  readonly accountEntry: string | null;
  readonly googleWaiting: unknown;
  readonly googleError: string | null;
  readonly provider: unknown;
  readonly authUrl: string | null;
  readonly backend: string;
  readonly syncError: string | null;
  readonly lastSync: string | null;
  readonly toast: Toast | null;
  readonly capabilities: CapabilityReport;
  readonly reminders: ReminderStatus;
  readonly reminderOverflow: boolean;
  readonly reminderError: string | null;
  readonly dayRequest: string | null;
}

export type AppStatePatch = { -readonly [K in keyof AppState]?: AppState[K] };
