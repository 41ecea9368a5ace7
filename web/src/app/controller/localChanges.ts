// The local-change pipeline of the controller and the operations that go through it: every
// change a screen makes to the open workspace is one of these.
import { DomainError } from '../../errors/domainError';
import { translate } from '../../messages';
import { splitSeries, type SeriesScope } from '../../occurrences';
import { validateTimeZone } from '../../time';
import { type Record, type Schedule } from '../../record';
import { isJsonObject } from '../../record/objectKeys';
import { canonicalJson, readRecordRows, StorageError, utf8ByteLength, WorkspaceRepository, type Preferences } from '../../store';
import { GUEST_WORKSPACE_ID } from '../../account/accountRegistry';
import { assertReleasedImport } from '../../transfer/releasedImport';
import type { ConflictResolution } from '../../store';
import { draftCommitDriver } from '../continuity/draftCommitDriver';
import type { EditorDraft } from '../continuity/drafts';
import { writeSettingsNamespace } from '../continuity/settingsNamespaceWriter';
import type { AppController } from './appController';
import { SyncProtocolMarker } from './syncProtocolMarker';

/** A change run by `local`: given the repository of the open workspace. */
export type Change = (repository: WorkspaceRepository) => Promise<unknown>;

export interface Appearance {
  theme: 'system' | 'light' | 'dark';
  density: 'comfortable' | 'compact';
  fontScale: 1 | 1.25 | 1.5 | 2;
}

function casConflict(): StorageError {
  return new StorageError('CAS_CONFLICT');
}

const markers = new WeakMap<AppController, SyncProtocolMarker>();

export function syncProtocolMarker(app: AppController): SyncProtocolMarker {
  let marker = markers.get(app);
  if (marker === undefined) {
    marker = new SyncProtocolMarker(app.environment.storage);
    markers.set(app, marker);
  }
  return marker;
}

/**
 * Runs the change, reloads the state, and (when the workspace is still the same) shows the
 * toast, tells the other pages, plans reminders and starts a sync. `busy` is a flag for the
 * screens, not a lock.
 */
export async function local(app: AppController, change: Change, toastText?: string, undo?: () => Promise<unknown>): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  app.set({ busy: true });
  try {
    await change(repository);
    await app.refresh(repository, context);
    if (context === app.context && repository === app.repo) {
      if (toastText !== undefined) app.notify(toastText, 'success', undo);
      app.announceChange(repository.workspaceId);
      void app.scheduleReminders();
      app.sync().catch(() => undefined);
    }
  } finally {
    if (context === app.context) app.set({ busy: false });
  }
}

function unchanged(app: AppController, repository: WorkspaceRepository, context: number): boolean {
  return app.repo === repository && app.context === context;
}

export async function save(app: AppController, record: Record, expected: Record | null): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  await ensureExperienceWrite(app, record);
  if (!unchanged(app, repository, context)) throw casConflict();
  await local(app, (repo) => repo.save(record, { expectedContent: expected }), translate('app.saved'));
  if (unchanged(app, repository, context)) app.closeEditor();
}

export async function saveSeries(app: AppController, record: Record, expected: Record, occurrence: Schedule, scope: SeriesScope): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  const records = splitSeries(expected, occurrence, record, scope);
  await ensureExperienceWrite(app, record);
  if (!unchanged(app, repository, context)) throw casConflict();
  await local(app, (repo) => repo.saveSeries(records, expected), translate('app.saved'));
  if (unchanged(app, repository, context)) app.closeEditor();
}

export interface EditorSave {
  record: Record;
  expected: Record | null;
  storedDraft: EditorDraft | null;
  workspaceId: string;
  draftId: string;
  occurrence?: Schedule;
  scope: SeriesScope;
}

/** Saves the editor's record and removes its draft in the same commit. */
export async function saveEditorDraft(app: AppController, request: EditorSave): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  if (repository.workspaceId !== request.workspaceId) throw new Error('WORKSPACE_CHANGED');
  await ensureExperienceWrite(app, request.record);
  if (!unchanged(app, repository, context)) throw casConflict();
  const driver = draftCommitDriver(app.driver, request.storedDraft, request.draftId);
  const draftRepository = new WorkspaceRepository(driver, { workspaceId: request.workspaceId });
  const { record, expected, occurrence, scope } = request;
  const series = expected !== null && expected.recurrence !== null && occurrence !== undefined && scope !== 'all';
  await local(
    app,
    () =>
      series
        ? draftRepository.saveSeries(splitSeries(expected, occurrence, record, scope), expected)
        : draftRepository.save(record, { expectedContent: expected }),
    translate('app.saved'),
  );
  if (unchanged(app, repository, context)) app.closeEditor();
}

export async function remove(app: AppController, record: Record): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  await local(app, (repo) => repo.remove(record.id), translate('app.removed'), () => app.restore(record.id));
  if (unchanged(app, repository, context)) app.set({ detail: null });
}

export function restore(app: AppController, recordId: string): Promise<void> {
  return local(app, (repo) => repo.restore(recordId), translate('app.restored'));
}

export function complete(app: AppController, record: Record): Promise<void> {
  const wasCompleted = record.status === 'completed';
  return local(app, (repo) => repo.setTaskCompleted(record.id, !wasCompleted), translate(wasCompleted ? 'app.reopened' : 'app.completed'));
}

export async function archive(app: AppController, record: Record): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  const status = record.status === 'archived' ? 'active' : 'archived';
  await local(
    app,
    (repo) => repo.save({ ...record, status }, { expectedContent: record }),
    translate(status === 'active' ? 'app.unarchived' : 'app.archived'),
  );
  if (unchanged(app, repository, context)) app.set({ detail: null });
}

export function resolve(app: AppController, recordId: string, choice: ConflictResolution): Promise<void> {
  return local(app, (repo) => repo.resolveConflict(recordId, choice), translate('conflicts.resolved'));
}

function settingsMember(settings: unknown, name: string): unknown {
  return isJsonObject(settings) && Object.hasOwn(settings, name) ? settings[name] : null;
}

/** The stored "preferences" namespace as a settings form copies it: the baseline of its save. */
export function preferencesBaseline(settings: unknown): unknown {
  return settingsMember(settings, 'preferences');
}

/** The stored appearance members as a settings form copies them: the baseline of its save. */
export function appearanceBaseline(settings: unknown): { theme: unknown; density: unknown; fontScale: unknown } {
  const view = settingsMember(settings, 'experienceView');
  const member = (name: string) => (isJsonObject(view) && Object.hasOwn(view, name) ? view[name] : null);
  return { theme: member('theme'), density: member('density'), fontScale: member('fontScale') };
}

/**
 * Stores the appearance beside the view state. With a baseline (the form's copy of the stored
 * appearance), an appearance changed meanwhile in another window answers "CAS_CONFLICT".
 */
export function saveAppearance(app: AppController, appearance: Appearance, baseline?: ReturnType<typeof appearanceBaseline>): Promise<void> {
  return local(app, async (repo) => {
    const settings = (await repo.load()).settings;
    if (baseline !== undefined && canonicalJson(appearanceBaseline(settings)) !== canonicalJson(baseline)) throw casConflict();
    const old = settingsMember(settings, 'experienceView');
    const next = {
      ...(isJsonObject(old) ? old : {}),
      version: 1,
      theme: appearance.theme,
      density: appearance.density,
      fontScale: String(appearance.fontScale),
    };
    return writeSettingsNamespace(app.driver, repo.workspaceId, 'experienceView', old, next);
  });
}

/**
 * Saves the preferences against `baseline`, the stored value as the form copied it: a change
 * made meanwhile in another window answers "CAS_CONFLICT" instead of being reverted.
 */
export async function savePreferences(app: AppController, preferences: Preferences, baseline: unknown): Promise<void> {
  validateTimeZone(preferences.timeZone);
  let formatLocale: string;
  try {
    formatLocale = Intl.getCanonicalLocales(preferences.formatLocale)[0];
  } catch {
    throw new DomainError('INVALID_INPUT', 'formatLocale');
  }
  if (formatLocale === undefined) throw new DomainError('INVALID_INPUT', 'formatLocale');
  const next = { ...preferences, formatLocale };
  await local(
    app,
    (repo) => writeSettingsNamespace(app.driver, repo.workspaceId, 'preferences', baseline ?? null, next),
    translate('settingsPage.preferencesSaved'),
  );
}

export async function enableNotifications(app: AppController): Promise<void> {
  await app.reminderClient.requestPermission();
  await app.scheduleReminders();
}

const syncCapability = { code: 'SCHEMA_UNSUPPORTED', field: 'sync.capability' } as const;

/** The gate before writing a version 2 record: an account workspace's service must speak protocol 2. */
export async function ensureExperienceWrite(app: AppController, record: Record): Promise<void> {
  if (record.schemaVersion !== 2) return;
  const repository = app.repo;
  const context = app.context;
  const snapshot = await repository.load();
  if (!unchanged(app, repository, context)) throw casConflict();
  const marker = syncProtocolMarker(app);
  if (snapshot.accountId === null || marker.speaksProtocol2(repository.workspaceId)) return;
  const state = app.getSnapshot();
  const session = state.session;
  if (session === null || !app.accountActive || !state.online) throw { ...syncCapability };
  const protocol = await app.accountClient.syncProtocol(app.registry.backend, session.token);
  if (!unchanged(app, repository, context) || app.getSnapshot().session?.token !== session.token) throw casConflict();
  marker.record(repository.workspaceId, protocol);
  if (protocol !== 2) throw { ...syncCapability };
}

/**
 * Restores copies of backup records (and optionally preferences and experience namespaces) in
 * one commit, refused when a namespace changed since `baseline` (the settings the preview saw).
 */
export async function importCopies(
  app: AppController,
  records: readonly Record[],
  preferences: Preferences | undefined,
  experience: { [namespace: string]: unknown } | undefined,
  baseline: unknown = app.getSnapshot().snapshot?.settings ?? null,
): Promise<void> {
  assertReleasedImport(records, experience);
  const repository = app.repo;
  const context = app.context;
  const firstV2 = records.find((record) => record.schemaVersion === 2);
  if (firstV2 !== undefined) {
    await ensureExperienceWrite(app, firstV2);
    if (!unchanged(app, repository, context)) throw casConflict();
  }
  const namespaces: { [namespace: string]: unknown } = {};
  if (preferences !== undefined) namespaces.preferences = preferences;
  for (const [name, value] of Object.entries(experience ?? {})) namespaces[name] = value;
  const expectedNamespaces = Object.fromEntries(Object.keys(namespaces).map((name) => [name, settingsMember(baseline, name)]));
  await local(
    app,
    (repo) => repo.importCopies(records, undefined, { namespaces, expectedNamespaces }),
    translate('settingsPage.importDone_other', { count: records.length }),
  );
}

/**
 * Copies every record of the guest workspace into the open account workspace, in batches of at
 * most 200 records and 3 MiB, each its own commit after the context and experience checks.
 * Copies are not deduplicated: a failure after some batches says in a toast how many landed,
 * then rejects with the failure.
 */
export async function copyGuest(app: AppController): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  if (app.getSnapshot().session === null || repository.workspaceId === GUEST_WORKSPACE_ID) throw { code: 'UNAUTHENTICATED' };
  const guest = new WorkspaceRepository(app.driver, { workspaceId: GUEST_WORKSPACE_ID });
  await guest.initialize(null);
  const records = readRecordRows(await guest.load()).map((stored) => stored.content);
  if (records.length === 0) {
    app.notify(translate('settingsPage.copyGuestEmpty'));
    return;
  }
  assertReleasedImport(records);
  let copied = 0;
  try {
    await local(app, async (repo) => {
      for (const batch of importBatches(records, GUEST_BATCH_RECORDS, CALENDAR_BATCH_BYTES)) {
        if (!unchanged(app, repository, context)) throw casConflict();
        const firstV2 = batch.find((record) => record.schemaVersion === 2);
        if (firstV2 !== undefined) await ensureExperienceWrite(app, firstV2);
        if (!unchanged(app, repository, context)) throw casConflict();
        await repo.importCopies(batch);
        copied += batch.length;
      }
    }, translate('settingsPage.copyGuestDone_other', { count: records.length }));
  } catch (error) {
    if (copied > 0) {
      await app.refresh(repository, context).catch(() => undefined);
      if (unchanged(app, repository, context)) app.notify(translate('settingsPage.copyGuestPartial_other', { count: copied }), 'error');
    }
    throw error;
  }
}

/** Leaves out the records the workspace already holds (the calendar import's duplicate rule). */
export type UniqueImports = (records: readonly Record[], existing: readonly Record[]) => Record[];

export const CALENDAR_BATCH_RECORDS = 100;
export const CALENDAR_BATCH_BYTES = 3_145_728;
export const GUEST_BATCH_RECORDS = 200;

function compactSize(record: Record): number {
  return utf8ByteLength(JSON.stringify(record));
}

/** Batches of fewer than 100 records and at most 3 MiB of compact JSON; a batch always takes its first record. */
export function calendarImportBatches(records: readonly Record[]): Record[][] {
  return importBatches(records, CALENDAR_BATCH_RECORDS, CALENDAR_BATCH_BYTES);
}

/** Batches of at most `maxRecords` records and `maxBytes` of compact JSON; a batch always takes its first record. */
export function importBatches(records: readonly Record[], maxRecords: number, maxBytes: number): Record[][] {
  const batches: Record[][] = [];
  let batch: Record[] = [];
  let bytes = 0;
  for (const record of records) {
    const size = compactSize(record);
    if (batch.length > 0 && (batch.length >= maxRecords || bytes + size > maxBytes)) {
      batches.push(batch);
      batch = [];
      bytes = 0;
    }
    batch.push(record);
    bytes += size;
  }
  if (batch.length > 0) batches.push(batch);
  return batches;
}

/**
 * Imports the calendar file's records in batches, each its own commit. `unique` is the import
 * module's duplicate rule (loaded with the import card). Any failure reloads the state and
 * fails with "ICS_PARTIAL_IMPORT"; batches already committed stay.
 */
export async function importCalendar(app: AppController, records: readonly Record[], unique: UniqueImports): Promise<void> {
  const repository = app.repo;
  const context = app.context;
  let imported = 0;
  try {
    await local(app, async (repo) => {
      const existing = readRecordRows(await repo.load()).map((stored) => stored.content);
      const candidates = unique(records, existing);
      const firstV2 = candidates.find((record) => record.schemaVersion === 2);
      if (firstV2 !== undefined) await ensureExperienceWrite(app, firstV2);
      for (const batch of calendarImportBatches(candidates)) {
        if (!unchanged(app, repository, context)) throw { code: 'UNAUTHENTICATED' };
        await repo.importCopies(batch);
        imported += batch.length;
      }
    });
  } catch {
    await app.refresh(repository, context).catch(() => undefined);
    throw { code: 'ICS_PARTIAL_IMPORT' };
  }
  if (unchanged(app, repository, context)) app.notify(translate('migration.done_other', { count: imported }));
}
