// The page's single owner of user-interface state. Screens read `AppState` through `useApp`
// and change anything only through the operations here; every local change of the open
// workspace goes through `local` (localChanges.ts).
import {
  accountWorkspaceId,
  GUEST_WORKSPACE_ID,
  readAccountRegistry,
  writeAccountRegistry,
  type AccountRegistry,
} from '../../account/accountRegistry';
import type { AccountSession } from '../../account/accountSession';
import { GoogleMirrorCoordinator } from '../../account/googleMirror';
import { BackendClient } from '../../account/backendClient';
import { errorMessage, translate } from '../../messages';
import { occurrencesInRange, todayDate } from '../../occurrences';
import { addDays } from '../../time';
import type { Record, RecordKind, Schedule } from '../../record';
import type { SeriesScope } from '../../occurrences';
import { isDateText } from '../../time';
import {
  clearNativeReminders,
  requestNotificationPermission,
  scheduleNativeReminders,
  type ReminderPlanOutcome,
} from '../../reminders/nativeReminders';
import { browserReminderStatus, isNativePlatform } from '../../reminders/reminderStatus';
import { sha256Hex } from '../../digest/sha256';
import type { ReminderWatcher } from '../../reminders/watchNativeReminders';
import {
  defaultPreferences,
  readConflicts,
  readOutbox,
  WorkspaceRepository,
  type OutboxEntry,
  type Preferences,
  type SyncConflict,
  type WorkspaceSnapshot,
  type WorkspaceStoreDriver,
} from '../../store';
import { WidgetPublisher, type WidgetSourceData } from '../../widget/widgetPublisher';
import { watchWidgetActivations, type WidgetActivation } from '../../widget/widgetActivation';
import { browserCapabilities, nativeCapabilities, nativeShell, workspaceDriver, type CapabilityReport } from '../bridge';
import type { EditorDraft } from '../continuity/drafts';
import { pageConfig as shippedPageConfig, type PageConfig } from '../pageConfig';
import type { AppState, AppStatePatch, EditorRequest, Toast, ToastTone } from './appState';
import { cachedRecordContent } from './cachedRecordContent';
import { effectivePreferences } from './effectivePreferences';
import { browserEnvironment, type AppEnvironment, type ChangeChannel } from './environment';
import * as changes from './localChanges';
import { routeFromHash, routeHash, type RouteId } from './routes';
import { clampViewDate } from './viewDates';

export const CHANGES_CHANNEL = 'tessavorin-changes';
export const RENEW_INTERVAL_MS = 15_000;
export const REMINDER_DRAIN_INTERVAL_MS = 60_000;
export const SHOW_ROUTE_WAIT_MS = 500;

/** The loadable reminder-activation watcher: a script of its own, loaded on first use. */
export interface ReminderWatcherModule {
  watchNativeReminders(onActivation: (activation: unknown) => Promise<void>): Promise<ReminderWatcher>;
  activationMatches(workspaceId: string, activation: unknown): Promise<boolean>;
}

/** The reminder operations of the host the controller calls. */
export interface ReminderClient {
  schedule(workspaceId: string, records: readonly Record[], prefs: Preferences): Promise<ReminderPlanOutcome>;
  requestPermission(): Promise<void>;
  /** Empties the host's plan when it is the workspace's. */
  clear(workspaceId: string): Promise<void>;
  loadWatcher(): Promise<ReminderWatcherModule>;
}

/** The account services the controller calls. Without the account screens no session ever exists. */
export interface AccountClient {
  readStoredSession(backend: string, accountId: string): Promise<AccountSession | null>;
  /** The sync protocol the service speaks (1 or 2). */
  syncProtocol(backend: string, token: string): Promise<number>;
}

export interface AppControllerOptions {
  driver?: WorkspaceStoreDriver;
  pageConfig?: PageConfig;
  environment?: AppEnvironment;
  /** Whether the page runs inside the host's window. */
  inShell?: boolean;
  capabilities?: () => Promise<CapabilityReport>;
  reminders?: ReminderClient;
  account?: AccountClient;
  /** Random UUIDs for editor requests. */
  newId?: () => string;
}

const defaultReminderClient: ReminderClient = {
  schedule: (workspaceId, records, prefs) => scheduleNativeReminders(workspaceId, records, prefs),
  requestPermission: () => requestNotificationPermission(),
  clear: (workspaceId) => clearNativeReminders(workspaceId),
  loadWatcher: () => import('../../reminders/watchNativeReminders'),
};

const defaultAccountClient: AccountClient = {
  readStoredSession: async () => null,
  syncProtocol: (backend, token) => new BackendClient(backend, token).syncProtocol(),
};

const widgetPatchKeys: readonly (keyof AppState)[] = [
  'records',
  'prefs',
  'session',
  'snapshot',
  'loading',
  'sessionRestoring',
  'backend',
  'provider',
  'capabilities',
];

function has(patch: AppStatePatch, key: keyof AppState): boolean {
  return Object.hasOwn(patch, key);
}

function ignore(): void {}

function deepCopy<T>(value: T): T {
  return structuredClone(value);
}

/**
 * One instance per page (see `app` in instance.ts); tests make their own with stand-ins.
 * Not safe to share between pages: its state lives in this page's script thread.
 */
export class AppController {
  readonly driver: WorkspaceStoreDriver;
  readonly pageConfig: PageConfig;
  readonly environment: AppEnvironment;
  readonly inShell: boolean;
  readonly reminderClient: ReminderClient;
  readonly accountClient: AccountClient;
  readonly newId: () => string;
  readonly capabilitiesSource: () => Promise<CapabilityReport>;

  registry: AccountRegistry;
  repo: WorkspaceRepository;
  /** Raised by every workspace switch, sign-out and session invalidation. */
  context = 0;
  sessionIntent = 0;
  accountKey: string | null = null;
  initialized: Promise<void> | null = null;
  readonly listeners = new Set<() => void>();
  channel: ChangeChannel | null = null;
  reminderChain: Promise<void> = Promise.resolve();
  reminderWatcher: Promise<void> | null = null;
  drainReminderActivation: () => Promise<void> = () => Promise.resolve();
  capabilityIntent = 0;
  readonly widgets: WidgetPublisher;
  readonly googleMirror = new GoogleMirrorCoordinator();

  private state: AppState;
  private readonly hashWaiters = new Set<() => void>();
  /** The editor's answer to "may the editor close now?" (its pending draft store settled). */
  private editorGuard: (() => Promise<boolean>) | null = null;
  /** A reminder activation waiting for the editor, by record id. */
  private pendingActivation: string | null = null;
  /** Workspaces for which the replaced calendar display was announced. */
  private readonly displayNotices = new Set<string>();

  constructor(options: AppControllerOptions = {}) {
    this.driver = options.driver ?? workspaceDriver;
    this.pageConfig = options.pageConfig ?? shippedPageConfig;
    this.environment = options.environment ?? browserEnvironment();
    this.inShell = options.inShell ?? nativeShell;
    this.reminderClient = options.reminders ?? defaultReminderClient;
    this.accountClient = options.account ?? defaultAccountClient;
    this.newId = options.newId ?? (() => crypto.randomUUID());
    this.capabilitiesSource = options.capabilities ?? nativeCapabilities;
    this.registry = readAccountRegistry(this.environment.storage, this.pageConfig.backend);
    this.repo = new WorkspaceRepository(this.driver, { workspaceId: this.registry.workspaceId });
    const prefs = defaultPreferences();
    this.state = Object.freeze<AppState>({
      loading: true,
      fatal: null,
      route: routeFromHash(this.environment.hash()),
      snapshot: null,
      records: [],
      prefs,
      selectedDate: this.today(prefs),
      editor: null,
      detail: null,
      busy: false,
      syncing: false,
      online: this.environment.online(),
      session: null,
      sessionRestoring: false,
      sessionPersistence: 'memory',
      sessionExpired: false,
      accountEntry: null,
      googleWaiting: null,
      googleError: null,
      provider: null,
      authUrl: null,
      backend: this.registry.backend,
      syncError: null,
      lastSync: null,
      toast: null,
      capabilities: browserCapabilities,
      reminders: browserReminderStatus,
      reminderOverflow: false,
      reminderError: null,
      dayRequest: null,
    });
    this.widgets = new WidgetPublisher(() => this.widgetSource());
  }

  // State access.

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  getSnapshot = (): AppState => this.state;

  /** Lays the patch over the state (a member present counts as changed) and tells every subscriber. */
  set(patch: AppStatePatch): void {
    this.state = Object.freeze({ ...this.state, ...patch });
    for (const listener of [...this.listeners]) listener();
    if (has(patch, 'session') || has(patch, 'backend') || has(patch, 'provider') || has(patch, 'online')) {
      this.configureGoogleMirror();
    }
    if (has(patch, 'session') && patch.session === null) void this.widgets.flush();
    else if (widgetPatchKeys.some((key) => has(patch, key))) this.widgets.changed();
  }

  // Derived views.

  /** A session exists, the open workspace is its account's, and the backend is the registry's. */
  get accountActive(): boolean {
    return this.state.session !== null && this.repo.workspaceId === this.accountKey && this.state.backend === this.registry.backend;
  }

  get pending(): OutboxEntry[] {
    return this.state.snapshot === null ? [] : readOutbox(this.state.snapshot);
  }

  get conflicts(): SyncConflict[] {
    return this.state.snapshot === null ? [] : readConflicts(this.state.snapshot);
  }

  /** The open workspace's records may be shown to other parts (reminders, widget). */
  get recordsShareable(): boolean {
    return this.repo.workspaceId === GUEST_WORKSPACE_ID || this.accountActive;
  }

  today(prefs: Pick<Preferences, 'timeZone'> = this.state.prefs): string {
    return clampViewDate(todayDate(prefs, this.environment.now()));
  }

  // Start and loading.

  start(): Promise<void> {
    this.initialized ??= this.initialize();
    return this.initialized;
  }

  async initialize(): Promise<void> {
    const environment = this.environment;
    environment.listen('hashchange', () => this.onHashChange());
    this.set({ route: routeFromHash(environment.hash()) });
    try {
      if (this.registry.accountId !== null) {
        this.accountKey = await accountWorkspaceId(this.registry.backend, this.registry.accountId);
      }
      await this.repo.initialize(this.registry.workspaceId === GUEST_WORKSPACE_ID ? null : this.registry.accountId);
      await this.refresh();
      this.set({ selectedDate: this.today() });
      let capabilities: CapabilityReport;
      try {
        capabilities = await this.queryCapabilities();
      } catch {
        capabilities = browserCapabilities;
      }
      this.set({ capabilities, loading: false, route: routeFromHash(environment.hash()) });
      await this.restoreSession();
      this.set({ sessionRestoring: false });
      if (this.pageConfig.invited && this.registry.welcomed !== true && this.state.session === null) {
        this.set({ accountEntry: 'login' });
      }
      this.storeRegistry();
      this.openChannel();
      await this.ensureNativeReminderWatcher();
      this.googleMirror.attach();
      this.googleMirror.subscribe(() => this.widgets.changed());
      this.configureGoogleMirror();
      if (this.state.capabilities.platform === 'android') {
        this.widgets.attach();
        watchWidgetActivations((activation) => this.openFromWidget(activation));
      }
      this.installBrowserEvents();
      void this.scheduleReminders();
      this.refreshGoogle().catch(ignore);
      this.sync().catch(ignore);
    } catch (error) {
      this.set({ loading: false, fatal: errorMessage(error) });
    }
  }

  private queryCapabilities(): Promise<CapabilityReport> {
    return this.capabilitiesSource();
  }

  private async restoreSession(): Promise<void> {
    const registry = this.registry;
    const accountId = registry.accountId;
    if (this.state.capabilities.sessionMode !== 'securePersistent' || registry.restoreSession === false || accountId === null) {
      return;
    }
    const intent = this.sessionIntent;
    const context = this.context;
    const backend = registry.backend;
    const guard = () =>
      intent === this.sessionIntent &&
      context === this.context &&
      this.registry.backend === backend &&
      this.registry.accountId === accountId &&
      this.registry.restoreSession !== false;
    this.set({ sessionRestoring: true });
    try {
      const session = await this.accountClient.readStoredSession(backend, accountId);
      if (guard()) {
        if (session !== null) {
          this.set({ session, sessionPersistence: 'saved' });
          await this.renewSession(true);
        } else {
          this.set({ sessionExpired: true });
        }
      }
    } catch {
      if (guard()) this.notify(translate('settingsPage.sessionRestoreFailed'), 'error');
    }
    if (guard()) this.set({ sessionRestoring: false });
  }

  private openChannel(): void {
    const channel = this.environment.openChannel(CHANGES_CHANNEL);
    if (channel === null) return;
    this.channel = channel;
    channel.onMessage((data) => {
      const workspaceId = typeof data === 'object' && data !== null ? (data as { workspaceId?: unknown }).workspaceId : undefined;
      if (workspaceId !== this.repo.workspaceId) return;
      this.refresh()
        .then(() => this.scheduleReminders())
        .catch(ignore);
    });
  }

  private installBrowserEvents(): void {
    const environment = this.environment;
    environment.listen('online', () => {
      this.set({ online: true });
      this.renewSession().catch(ignore);
      this.refreshGoogle().catch(ignore);
      this.sync().catch(ignore);
    });
    environment.listen('offline', () => this.set({ online: false }));
    environment.listen('focus', () => {
      this.refreshLinuxCapabilities().catch(ignore);
      this.renewSession().catch(ignore);
      this.checkGoogleReturn().catch(ignore);
      this.drainReminderActivation()
        .catch(ignore)
        .then(() => this.refresh())
        .then(() => this.scheduleReminders())
        .then(() => this.sync())
        .catch(ignore);
    });
    environment.listen('visibilitychange', () => {
      if (!environment.visible()) return;
      this.refreshLinuxCapabilities().catch(ignore);
      this.renewSession().catch(ignore);
      this.checkGoogleReturn().catch(ignore);
      if (this.drainsByTimer()) this.drainAndPlan();
    });
    environment.setInterval(() => {
      if (!environment.visible()) return;
      this.renewSession().catch(ignore);
      this.sync().catch(ignore);
    }, RENEW_INTERVAL_MS);
    environment.setInterval(() => {
      if (environment.visible() && this.drainsByTimer()) this.drainAndPlan();
    }, REMINDER_DRAIN_INTERVAL_MS);
  }

  private drainsByTimer(): boolean {
    const platform = this.state.capabilities.platform;
    return platform === 'macos' || platform === 'ios';
  }

  private drainAndPlan(): void {
    this.drainReminderActivation()
      .catch(ignore)
      .then(() => this.scheduleReminders())
      .catch(ignore);
  }

  /** Reloads the snapshot into the state; keeps every identity when nothing changed. */
  async refresh(repository: WorkspaceRepository = this.repo, context: number = this.context): Promise<void> {
    const snapshot = await repository.load();
    if (context !== this.context || repository !== this.repo) return;
    const previous = this.state.snapshot;
    if (snapshot === previous) return;
    const records =
      previous !== null && previous.workspaceId === snapshot.workspaceId && previous.records === snapshot.records
        ? this.state.records
        : snapshot.records.map(cachedRecordContent);
    const read = effectivePreferences(snapshot.settings);
    const prefs = JSON.stringify(read.prefs) === JSON.stringify(this.state.prefs) ? this.state.prefs : read.prefs;
    this.set({ snapshot, records, prefs });
    if (read.displayReplaced) this.announceDisplayReplaced(snapshot);
  }

  private announceDisplayReplaced(snapshot: WorkspaceSnapshot): void {
    if (this.displayNotices.has(snapshot.workspaceId)) return;
    this.displayNotices.add(snapshot.workspaceId);
    this.notify(translate('settingsPage.calendarDisplayReplaced'), 'error');
  }

  // Navigation and selection.

  private onHashChange(): void {
    const route = routeFromHash(this.environment.hash());
    const patch: AppStatePatch = { route, detail: null };
    if (route === 'today') patch.selectedDate = this.today();
    this.set(patch);
    const waiters = [...this.hashWaiters];
    this.hashWaiters.clear();
    for (const waiter of waiters) waiter();
  }

  navigate(route: RouteId): void {
    this.environment.setHash(`/${route}`);
    const patch: AppStatePatch = { route, detail: null };
    if (route === 'today') patch.selectedDate = this.today();
    this.set(patch);
    this.environment.nextFrame(() => this.environment.focusMain());
  }

  /** Shows the route and resolves once the location has followed (at most 500 ms later). */
  showRoute(route: RouteId): Promise<void> {
    if (this.environment.hash() === routeHash(route)) {
      if (this.state.route !== route) this.navigate(route);
      return Promise.resolve();
    }
    return new Promise<void>((resolve) => {
      let cancelTimer: () => void = ignore;
      const done = () => {
        this.hashWaiters.delete(done);
        cancelTimer();
        resolve();
      };
      this.hashWaiters.add(done);
      cancelTimer = this.environment.setTimeout(done, SHOW_ROUTE_WAIT_MS);
      this.navigate(route);
    });
  }

  /** Selects a date; dates outside the range the calendars can show are moved to its nearest end. */
  selectDate(date: string): void {
    if (!isDateText(date)) return;
    this.set({ selectedDate: clampViewDate(date) });
  }

  consumeDayRequest(): void {
    if (this.state.dayRequest !== null) this.set({ dayRequest: null });
  }

  create(kind?: RecordKind, date?: string): void {
    const route = this.state.route;
    const editorKind: RecordKind = kind ?? (route === 'notes' ? 'note' : route === 'tasks' ? 'task' : 'event');
    const editor: EditorRequest = {
      record: null,
      kind: editorKind,
      date: date ?? this.state.selectedDate,
      draftId: this.newId(),
      workspaceId: this.repo.workspaceId,
    };
    this.set({ editor, detail: null });
  }

  edit(record: Record, occurrence?: Schedule, scope: SeriesScope = 'all'): void {
    const editor: EditorRequest = {
      draftId: this.newId(),
      workspaceId: this.repo.workspaceId,
      record: deepCopy(record),
      ...(occurrence === undefined ? {} : { occurrence }),
      scope,
      kind: record.kind,
      date: this.state.selectedDate,
    };
    this.set({ editor, detail: null });
  }

  restoreEditorDraft(draft: EditorDraft): void {
    const fields = draft.editorFields;
    const editor: EditorRequest = {
      record: draft.baseContent,
      kind: fields.draft.kind,
      date: fields.date,
      scope: fields.scope,
      ...(draft.originalOccurrence === null ? {} : { occurrence: draft.originalOccurrence }),
      draftId: draft.draftId,
      workspaceId: this.repo.workspaceId,
      restoredDraft: draft,
    };
    this.set({ editor, detail: null });
  }

  closeEditor(): void {
    this.set({ editor: null });
    const waiting = this.pendingActivation;
    if (waiting !== null) {
      this.pendingActivation = null;
      this.showActivatedRecord(waiting);
    }
  }

  showDetail(recordId: string | null, schedule?: Schedule): void {
    this.set({ detail: recordId, detailSchedule: schedule });
  }

  /**
   * The open editor's answer to whether it may be closed by an activation: it resolves once its
   * pending draft store has settled, true when nothing typed would be lost. Returns the unregister.
   */
  guardEditor(guard: () => Promise<boolean>): () => void {
    this.editorGuard = guard;
    return () => {
      if (this.editorGuard === guard) this.editorGuard = null;
    };
  }

  /** The editor stored its draft: a reminder activation that waited for it may close the editor now. */
  editorDraftStored(): void {
    const waiting = this.pendingActivation;
    if (waiting === null) return;
    this.pendingActivation = null;
    void this.openActivatedRecord(waiting, this.context);
  }

  // Widget.

  async openFromWidget(activation: WidgetActivation): Promise<void> {
    const workspaceId = this.repo.workspaceId;
    const context = this.context;
    if (!this.recordsShareable) return;
    const hash = await sha256Hex(workspaceId);
    if (hash !== activation.workspaceHash || context !== this.context || this.state.editor !== null) return;
    const date = activation.date !== null && isDateText(activation.date) ? clampViewDate(activation.date) : this.today();
    this.set({ detail: null });
    if (activation.action === 'today') {
      await this.showRoute('today');
      return;
    }
    await this.showRoute('calendar');
    if (context !== this.context) return;
    this.selectDate(date);
    if (activation.action === 'create') {
      this.create('event', date);
      return;
    }
    if (activation.action === 'record') {
      // Records are stored in lower case; the host hands the id over in the case it was given.
      const recordId = activation.recordId?.toLowerCase();
      const record = this.state.records.find((candidate) => candidate.id === recordId && candidate.deletedAt === null);
      if (record !== undefined) {
        const schedule = activation.key === null ? undefined : this.occurrenceSchedule(record, date, activation.key);
        this.set({ detail: record.id, detailSchedule: schedule });
        return;
      }
    }
    this.set({ dayRequest: date });
  }

  private occurrenceSchedule(record: Record, date: string, key: string): Schedule | undefined {
    try {
      return occurrencesInRange([record], date, addDays(date, 1), this.state.prefs).find((item) => item.occurrence.key === key)
        ?.occurrence.schedule;
    } catch {
      return undefined;
    }
  }

  widgetSource(): WidgetSourceData {
    const state = this.state;
    const active = this.accountActive;
    const session = state.session;
    const provider = state.provider as { state?: unknown } | null;
    const googleOn =
      active && session !== null && provider !== null && provider.state !== 'disconnected' && provider.state !== 'not_configured';
    const mirror = googleOn ? this.googleMirror.getSnapshot() : null;
    return {
      ready: !state.loading && !state.sessionRestoring && state.snapshot !== null,
      platform: state.capabilities.platform,
      workspaceId: this.repo.workspaceId,
      records: this.recordsShareable ? state.records : null,
      prefs: state.prefs,
      google: googleOn && session !== null ? { backend: state.backend, token: session.token } : null,
      mirror:
        googleOn && session !== null && mirror !== null && mirror.identity === `${state.backend}/${session.userId}/${session.token}`
          ? mirror
          : null,
    };
  }

  refreshWidgets(): Promise<void> {
    return this.widgets.flush();
  }

  storeRegistry(): void {
    writeAccountRegistry(this.environment.storage, this.registry);
  }

  // Messages and reminders.

  notify(text: string, tone: ToastTone = 'success', undo?: () => Promise<unknown>): void {
    const toast: Toast = undo === undefined ? { text, tone } : { text, tone, undo };
    this.set({ toast });
  }

  dismissToast(): void {
    this.set({ toast: null });
  }

  /** Plans reminders of the records as they are now, after every plan asked for before; never rejects. */
  scheduleReminders(): Promise<void> {
    const context = this.context;
    const workspaceId = this.repo.workspaceId;
    const records = this.recordsShareable ? this.state.records : [];
    const prefs = this.state.prefs;
    const job = async (): Promise<void> => {
      try {
        if (context !== this.context) return;
        const outcome = await this.reminderClient.schedule(workspaceId, records, prefs);
        if (context === this.context) this.set({ reminders: outcome.status, reminderOverflow: outcome.overflow, reminderError: null });
      } catch (error) {
        if (context !== this.context) return;
        const incomplete = typeof error === 'object' && error !== null && (error as { code?: unknown }).code === 'REMINDER_PLAN_INCOMPLETE';
        try {
          this.set({ reminderError: translate(incomplete ? 'settingsPage.reminderPlanIncomplete' : 'settingsPage.reminderSetupFailed') });
        } catch {
          // a failing subscriber does not stop the queue
        }
      }
    };
    this.reminderChain = this.reminderChain.then(job, job);
    return this.reminderChain;
  }

  retryReminders(): Promise<void> {
    return this.scheduleReminders();
  }

  /** Starts the reminder-activation watcher once on native platforms; never rejects. */
  ensureNativeReminderWatcher(): Promise<void> {
    if (!isNativePlatform(this.state.capabilities.platform)) return Promise.resolve();
    if (this.reminderWatcher !== null) return this.reminderWatcher;
    let watcher: Promise<void> | null = null;
    watcher = (async () => {
      try {
        const module = await this.reminderClient.loadWatcher();
        const handle = await module.watchNativeReminders((activation) => this.takeReminderActivation(module, activation));
        this.drainReminderActivation = handle.drain;
      } catch {
        if (this.reminderWatcher === watcher) this.reminderWatcher = null;
      }
    })();
    this.reminderWatcher = watcher;
    return watcher;
  }

  private async takeReminderActivation(watcher: ReminderWatcherModule, activation: unknown): Promise<void> {
    const context = this.context;
    const workspaceId = this.repo.workspaceId;
    if (!this.recordsShareable) return;
    if (!(await watcher.activationMatches(workspaceId, activation))) return;
    if (context !== this.context) return;
    // Record ids are compared as written: stored ids are lower case, so an upper-case one finds nothing.
    await this.openActivatedRecord((activation as { recordId: string }).recordId, context);
  }

  /** Shows the record's detail, closing the editor once it has nothing unstored. */
  private async openActivatedRecord(recordId: string, context: number): Promise<void> {
    if (this.state.editor !== null && this.editorGuard !== null) {
      const mayClose = await this.editorGuard();
      if (context !== this.context) return;
      if (!mayClose && this.state.editor !== null) {
        this.pendingActivation = recordId;
        return;
      }
    }
    this.showActivatedRecord(recordId);
  }

  private showActivatedRecord(recordId: string): void {
    const record = this.state.records.find((candidate) => candidate.id === recordId && candidate.deletedAt === null);
    if (record === undefined) return;
    this.set({ detail: record.id, detailSchedule: undefined, editor: null });
  }

  /** Asks the host for its capabilities again (not on Windows); the latest answer wins. */
  async refreshLinuxCapabilities(): Promise<void> {
    const platform = this.state.capabilities.platform;
    if (!this.inShell || !['linux', 'macos', 'ios', 'browser'].includes(platform)) return;
    this.capabilityIntent += 1;
    const intent = this.capabilityIntent;
    try {
      const capabilities = await this.queryCapabilities();
      if (intent !== this.capabilityIntent || !isNativePlatform(capabilities.platform)) return;
      this.set({ capabilities });
      await this.ensureNativeReminderWatcher();
    } catch {
      if (intent !== this.capabilityIntent) return;
      this.set({ capabilities: { ...this.state.capabilities, sessionMode: 'memoryOnly', secureStorage: 'unavailable' } });
    }
  }

  // Account, session, sync and Google. Without a session (the sign-in screens are not built)
  // each of these does nothing, as it does for a signed-out user.

  async renewSession(_force = false): Promise<void> {
    if (this.state.session === null || !this.state.online) return;
  }

  async sync(): Promise<void> {
    if (this.state.session === null || !this.accountActive || !this.state.online) return;
  }

  async retrySync(_recordId?: string): Promise<void> {
    await this.sync();
  }

  async refreshGoogle(_recordIds?: readonly string[]): Promise<void> {
    if (this.state.session === null || !this.state.online) return;
  }

  async checkGoogleReturn(): Promise<void> {}

  configureGoogleMirror(): void {
    const session = this.state.session;
    this.googleMirror.configure({
      backend: this.state.backend,
      token: session?.token ?? null,
      ownerId: session?.userId ?? null,
      connected: false,
      online: this.state.online,
    });
  }

  openAccount(entry = 'login'): void {
    this.set({ accountEntry: entry });
  }

  closeAccount(): void {
    this.set({ accountEntry: null });
  }

  /** Local use without an account: the guest workspace, welcomed once and for all. */
  async useGuest(): Promise<void> {
    if (this.repo.workspaceId !== GUEST_WORKSPACE_ID) {
      const switched = await this.switchWorkspace({
        workspaceId: GUEST_WORKSPACE_ID,
        accountId: null,
        backend: this.registry.backend,
        deviceId: this.registry.deviceId,
      });
      if (!switched) return;
    }
    this.registry = { ...this.registry, welcomed: true };
    this.storeRegistry();
    this.set({ accountEntry: null });
  }

  /**
   * Opens another workspace: everything started for the one left finds `context` changed. The
   * host's reminders of the workspace left are cleared first; when that fails the old workspace
   * stays open, the error is shown, and the answer is false.
   */
  async switchWorkspace(registry: AccountRegistry): Promise<boolean> {
    this.context += 1;
    const context = this.context;
    const left = this.repo.workspaceId;
    await this.reminderChain;
    try {
      await this.reminderClient.clear(left);
    } catch (error) {
      if (context === this.context) {
        this.set({ syncing: false });
        this.notify(errorMessage(error), 'error');
      }
      return false;
    }
    if (context !== this.context) return false;
    this.registry = registry;
    this.accountKey = registry.accountId === null ? null : await accountWorkspaceId(registry.backend, registry.accountId);
    if (context !== this.context) return false;
    this.repo = new WorkspaceRepository(this.driver, { workspaceId: registry.workspaceId });
    this.storeRegistry();
    await this.repo.initialize(registry.accountId);
    const snapshot = await this.repo.load();
    if (context !== this.context) return false;
    this.set({
      snapshot,
      records: snapshot.records.map(cachedRecordContent),
      prefs: effectivePreferences(snapshot.settings).prefs,
      backend: registry.backend,
      session: null,
      sessionPersistence: 'memory',
      sessionRestoring: false,
      sessionExpired: false,
      accountEntry: null,
      authUrl: null,
      googleError: null,
      editor: null,
      detail: null,
      toast: null,
      provider: null,
      syncing: false,
      lastSync: null,
      syncError: null,
    });
    void this.scheduleReminders();
    return true;
  }

  // Local changes (localChanges.ts).

  local(change: changes.Change, toastText?: string, undo?: () => Promise<unknown>): Promise<void> {
    return changes.local(this, change, toastText, undo);
  }

  save(record: Record, expected: Record | null): Promise<void> {
    return changes.save(this, record, expected);
  }

  saveSeries(record: Record, expected: Record, occurrence: Schedule, scope: SeriesScope): Promise<void> {
    return changes.saveSeries(this, record, expected, occurrence, scope);
  }

  saveEditorDraft(
    record: Record,
    expected: Record | null,
    storedDraft: EditorDraft | null,
    workspaceId: string,
    draftId: string,
    occurrence?: Schedule,
    scope: SeriesScope = 'all',
  ): Promise<void> {
    return changes.saveEditorDraft(this, { record, expected, storedDraft, workspaceId, draftId, occurrence, scope });
  }

  remove(record: Record): Promise<void> {
    return changes.remove(this, record);
  }

  restore(recordId: string): Promise<void> {
    return changes.restore(this, recordId);
  }

  complete(record: Record): Promise<void> {
    return changes.complete(this, record);
  }

  archive(record: Record): Promise<void> {
    return changes.archive(this, record);
  }

  resolve(recordId: string, choice: 'remote' | 'local' | 'copy'): Promise<void> {
    return changes.resolve(this, recordId, choice);
  }

  /** Stores the appearance; `baseline` is `appearanceBaseline` of the settings the form copied. */
  saveAppearance(appearance: changes.Appearance, baseline?: ReturnType<typeof changes.appearanceBaseline>): Promise<void> {
    return changes.saveAppearance(this, appearance, baseline);
  }

  /** Saves preferences against `baseline`: the stored "preferences" value as the form copied it. */
  savePreferences(preferences: Preferences, baseline: unknown): Promise<void> {
    return changes.savePreferences(this, preferences, baseline);
  }

  enableNotifications(): Promise<void> {
    return changes.enableNotifications(this);
  }

  ensureExperienceWrite(record: Record): Promise<void> {
    return changes.ensureExperienceWrite(this, record);
  }

  /** Restores backup copies; `baseline` is the settings the preview saw (default: the current ones). */
  importCopies(
    records: readonly Record[],
    preferences?: Preferences,
    experience?: { [namespace: string]: unknown },
    baseline?: unknown,
  ): Promise<void> {
    return changes.importCopies(this, records, preferences, experience, baseline);
  }

  /** Imports a calendar file's records; `unique` is the import module's duplicate rule. */
  importCalendar(records: readonly Record[], unique: changes.UniqueImports): Promise<void> {
    return changes.importCalendar(this, records, unique);
  }

  copyGuest(): Promise<void> {
    return changes.copyGuest(this);
  }

  /** Posts {workspaceId} to the other pages of this origin. */
  announceChange(workspaceId: string): void {
    this.channel?.postMessage({ workspaceId });
  }
}

