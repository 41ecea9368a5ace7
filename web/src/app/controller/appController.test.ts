import { describe, expect, test, vi } from 'vitest';
import { eventRecord, OTHER_ID, RECORD_ID } from '../../record/testRecords';
import { emptyExperience, validateRecord, type Record } from '../../record';
import { ACCOUNT_REGISTRY_KEY } from '../../account/accountRegistry';
import { StorageError, type JsonValue } from '../../store';
import { translate } from '../../messages';
import { ChannelHub, recordingReminders, testPage, TestEnvironment } from './testEnvironment';
import type { ReminderClient } from './appController';
import { ExperienceStore } from '../continuity/experienceStore';
import { appearanceBaseline } from './localChanges';
import { draft } from '../continuity/testDrafts';

const record = (changes: { [member: string]: unknown } = {}): Record => validateRecord(eventRecord(changes));

function listenerCount(app: { subscribe: (listener: () => void) => () => void }): { calls: number } {
  const counter = { calls: 0 };
  app.subscribe(() => (counter.calls += 1));
  return counter;
}

const settle = () => new Promise((done) => setTimeout(done, 10));

describe('start', () => {
  test('runs once: a second call answers the same promise', async () => {
    const { app } = testPage({ hash: '#/settings' });
    const first = app.start();
    expect(app.start()).toBe(first);
    await first;
    const state = app.getSnapshot();
    expect(state.loading).toBe(false);
    expect(state.fatal).toBeNull();
    expect(state.route).toBe('settings');
    expect(state.snapshot?.workspaceId).toBe('guest');
    expect(state.snapshot?.generation).toBe(1);
    expect(state.selectedDate).toBe('2026-05-01');
    expect(state.accountEntry).toBeNull();
  });

  test('a malformed stored row stops the start with the storage text', async () => {
    const page = testPage();
    await page.driver.commit('guest', 0, crypto.randomUUID(), {
      accountId: { value: null },
      records: { upsert: [{ id: RECORD_ID, value: { content: eventRecord(), serverVersion: -1 } as JsonValue }], remove: [] },
    });
    await page.app.start();
    expect(page.app.getSnapshot()).toMatchObject({ loading: false, fatal: translate('errorCode.STORAGE_IO') });
  });

  test('an invited build opens on the account entry until local use is chosen, once for all', async () => {
    const environment = new TestEnvironment();
    const first = testPage({ environment, pageConfig: { invited: true, backend: 'https://sync.example.com/tessavorin' } });
    await first.app.start();
    expect(first.app.getSnapshot().accountEntry).toBe('login');
    await first.app.useGuest();
    expect(first.app.getSnapshot().accountEntry).toBeNull();
    expect(JSON.parse(environment.storage.getItem(ACCOUNT_REGISTRY_KEY) ?? '{}')).toMatchObject({ workspaceId: 'guest', welcomed: true });

    const second = testPage({ environment, databaseName: first.databaseName, pageConfig: first.app.pageConfig });
    await second.app.start();
    expect(second.app.getSnapshot().accountEntry).toBeNull();
  });

  test('an invalid stored calendar display: default display, one notice, the workspace stays usable', async () => {
    const page = testPage();
    await page.driver.commit('guest', 0, crypto.randomUUID(), {
      accountId: { value: null },
      settings: { value: { preferences: { weekStartsOn: 0, calendarDisplay: { schoolCalendarIds: 'x' } } } },
    });
    await page.app.start();
    const state = page.app.getSnapshot();
    expect(state.fatal).toBeNull();
    expect(state.prefs.weekStartsOn).toBe(0);
    expect(state.prefs.calendarDisplay.lunar).toBe(false);
    expect(state.toast).toEqual({ text: translate('settingsPage.calendarDisplayReplaced'), tone: 'error' });
    page.app.dismissToast();
    await page.app.save(record(), null);
    expect(page.app.getSnapshot().toast?.text).toBe(translate('app.saved'));
  });
});

describe('refresh', () => {
  test('an unchanged generation keeps the state record and notifies nobody', async () => {
    const { app } = testPage();
    await app.start();
    await app.reminderChain;
    const before = app.getSnapshot();
    const counter = listenerCount(app);
    await app.refresh();
    expect(app.getSnapshot()).toBe(before);
    expect(counter.calls).toBe(0);
  });

  test('after a save, unchanged records keep their objects and the preferences their identity', async () => {
    const { app } = testPage();
    await app.start();
    await app.save(record(), null);
    const before = app.getSnapshot();
    await app.save(record({ id: OTHER_ID, title: '第二' }), null);
    const after = app.getSnapshot();
    expect(after.records.find((item) => item.id === RECORD_ID)).toBe(before.records.find((item) => item.id === RECORD_ID));
    expect(after.prefs).toBe(before.prefs);
  });

  test('a refresh begun before a workspace switch is dropped', async () => {
    const { app } = testPage();
    await app.start();
    const repo = app.repo;
    const refreshing = app.refresh(repo, app.context);
    app.context += 1;
    const before = app.getSnapshot();
    await refreshing;
    expect(app.getSnapshot()).toBe(before);
  });
});

describe('navigation', () => {
  test('navigate to today selects today even on the today screen; a hash change clears the detail', async () => {
    const { app, environment } = testPage({ hash: '#/today' });
    await app.start();
    app.selectDate('2026-06-10');
    app.navigate('today');
    expect(app.getSnapshot().selectedDate).toBe('2026-05-01');
    app.showDetail(RECORD_ID);
    environment.location = '#/notes';
    environment.fire('hashchange');
    expect(app.getSnapshot()).toMatchObject({ route: 'notes', detail: null });
    expect(environment.frames).toHaveLength(1);
  });

  test('showRoute resolves once the hash has followed', async () => {
    const { app, environment } = testPage();
    await app.start();
    await app.showRoute('search');
    expect(environment.location).toBe('#/search');
    expect(app.getSnapshot().route).toBe('search');
    await app.showRoute('search');
  });

  test('dates outside the calendars stay at their nearest end', async () => {
    const { app } = testPage();
    await app.start();
    app.selectDate('9999-12-31');
    expect(app.getSnapshot().selectedDate).toBe('9999-11-30');
    app.selectDate('0001-01-01');
    expect(app.getSnapshot().selectedDate).toBe('0001-02-01');
  });

  test('create takes its kind from the route and a fresh draft id', async () => {
    const { app, environment } = testPage({ hash: '#/tasks' });
    await app.start();
    app.create();
    const editor = app.getSnapshot().editor;
    expect(editor).toMatchObject({ record: null, kind: 'task', date: '2026-05-01', workspaceId: 'guest' });
    app.closeEditor();
    environment.location = '#/notes';
    environment.fire('hashchange');
    app.create();
    expect(app.getSnapshot().editor?.kind).toBe('note');
    expect(app.getSnapshot().editor?.draftId).not.toBe(editor?.draftId);
  });
});

describe('reminder planning', () => {
  test('jobs run in call order and drop their results after a workspace switch', async () => {
    const order: string[] = [];
    let release: () => void = () => undefined;
    const reminders: ReminderClient = {
      ...recordingReminders(),
      schedule: async () => {
        order.push('plan');
        if (order.length === 1) await new Promise<void>((done) => (release = done));
        return { status: { ...(await import('../../reminders/reminderStatus')).browserReminderStatus, revision: order.length }, overflow: false };
      },
    };
    const { app } = testPage({ reminders });
    await app.start();
    await vi.waitFor(() => expect(order).toEqual(['plan']));
    const second = app.scheduleReminders();
    app.context += 1;
    const third = app.scheduleReminders();
    release();
    await Promise.all([second, third]);
    expect(order).toEqual(['plan', 'plan']);
    expect(app.getSnapshot().reminders.revision).toBe(2);
  });

  test('a failed plan keeps the status and shows its text; an incomplete plan its own', async () => {
    const failures = [{ code: 'REMINDER_PLAN_INCOMPLETE' }, { code: 'PLATFORM_UNAVAILABLE' }];
    let failing = false;
    const plain = recordingReminders();
    const reminders: ReminderClient = { ...plain, schedule: (...args) => (failing ? Promise.reject(failures.shift()) : plain.schedule(...args)) };
    const { app } = testPage({ reminders });
    await app.start();
    await app.reminderChain;
    failing = true;
    await app.scheduleReminders();
    expect(app.getSnapshot().reminderError).toBe(translate('settingsPage.reminderPlanIncomplete'));
    await app.scheduleReminders();
    expect(app.getSnapshot().reminderError).toBe(translate('settingsPage.reminderSetupFailed'));
  });

  test('the activation watcher never rejects: a failed start clears it and the next call tries again', async () => {
    let attempts = 0;
    const reminders: ReminderClient = {
      ...recordingReminders(),
      loadWatcher: async () => ({
        watchNativeReminders: async () => {
          attempts += 1;
          throw { code: 'PLATFORM_OPERATION_FAILED' };
        },
        activationMatches: async () => false,
      }),
    };
    const { app } = testPage({
      reminders,
      capabilities: async () => ({ platform: 'linux', sessionMode: 'memoryOnly', secureStorage: 'unavailable', localReminders: 'available', backgroundReminders: 'unavailable' }),
    });
    await app.start();
    expect(app.getSnapshot()).toMatchObject({ loading: false, fatal: null });
    expect(app.reminderWatcher).toBeNull();
    await app.ensureNativeReminderWatcher();
    expect(attempts).toBe(2);
  });
});

describe('reminder activations', () => {
  function watchedPage() {
    let deliver: (activation: unknown) => Promise<void> = async () => undefined;
    const reminders: ReminderClient = {
      ...recordingReminders(),
      loadWatcher: async () => ({
        watchNativeReminders: async (callback) => {
          deliver = callback;
          return { drain: async () => undefined, dispose: () => undefined };
        },
        activationMatches: async (_workspaceId, activation) => (activation as { workspaceHash: string }).workspaceHash === 'match',
      }),
    };
    const page = testPage({
      reminders,
      capabilities: async () => ({ platform: 'linux', sessionMode: 'memoryOnly', secureStorage: 'unavailable', localReminders: 'available', backgroundReminders: 'unavailable' }),
    });
    return { ...page, deliver: (recordId: string, workspaceHash = 'match') => void deliver({ workspaceHash, recordId, revision: 1 }) };
  }

  test('closes the editor and shows the record; another workspace or a trashed record change nothing', async () => {
    const page = watchedPage();
    await page.app.start();
    await page.app.save(record(), null);
    await page.app.save(record({ id: OTHER_ID, deletedAt: '2026-01-02T00:00:00Z' }), null);
    page.app.create();
    page.deliver(RECORD_ID, 'other');
    page.deliver(OTHER_ID);
    // Ids are compared as written, and stored ids are lower case.
    page.deliver(RECORD_ID.toUpperCase());
    await settle();
    expect(page.app.getSnapshot().editor).not.toBeNull();
    page.deliver(RECORD_ID);
    await vi.waitFor(() => expect(page.app.getSnapshot()).toMatchObject({ editor: null, detail: RECORD_ID }));
  });

  test('an activation taken before a workspace change is dropped', async () => {
    const page = watchedPage();
    await page.app.start();
    await page.app.save(record(), null);
    page.deliver(RECORD_ID);
    page.app.context += 1;
    await settle();
    expect(page.app.getSnapshot().detail).toBeNull();
  });

  test('waits while the editor holds text whose draft was not stored, and follows once it is', async () => {
    const page = watchedPage();
    await page.app.start();
    await page.app.save(record(), null);
    page.app.create();
    let stored = false;
    let asked = 0;
    page.app.guardEditor(async () => {
      asked += 1;
      return stored;
    });
    page.deliver(RECORD_ID);
    await vi.waitFor(() => expect(asked).toBe(1));
    await settle();
    expect(page.app.getSnapshot().editor).not.toBeNull();
    stored = true;
    page.app.editorDraftStored();
    await vi.waitFor(() => expect(page.app.getSnapshot()).toMatchObject({ editor: null, detail: RECORD_ID }));
  });
});

describe('local changes', () => {
  test('remove offers undo; undo restores the record', async () => {
    const { app } = testPage();
    await app.start();
    await app.save(record(), null);
    app.showDetail(RECORD_ID);
    await app.remove(app.getSnapshot().records[0]);
    const toast = app.getSnapshot().toast;
    expect(toast?.text).toBe(translate('app.removed'));
    expect(app.getSnapshot().detail).toBeNull();
    expect(app.getSnapshot().records[0].deletedAt).not.toBeNull();
    await toast?.undo?.();
    expect(app.getSnapshot().records[0].deletedAt).toBeNull();
    expect(app.getSnapshot().toast).toEqual({ text: translate('app.restored'), tone: 'success' });
    expect(app.getSnapshot().busy).toBe(false);
  });

  test('complete and archive toggle, each with its toast', async () => {
    const { app } = testPage();
    await app.start();
    await app.save(record({ kind: 'task', schedule: { kind: 'none' } }), null);
    const task = () => app.getSnapshot().records[0];
    await app.complete(task());
    expect([task().status, app.getSnapshot().toast?.text]).toEqual(['completed', translate('app.completed')]);
    await app.complete(task());
    expect([task().status, app.getSnapshot().toast?.text]).toEqual(['active', translate('app.reopened')]);
    await app.archive(task());
    expect([task().status, app.getSnapshot().toast?.text]).toEqual(['archived', translate('app.archived')]);
    await app.archive(task());
    expect([task().status, app.getSnapshot().toast?.text]).toEqual(['active', translate('app.unarchived')]);
  });

  test('a failed change rejects without a toast and clears busy', async () => {
    const { app } = testPage();
    await app.start();
    await app.save(record(), null);
    app.dismissToast();
    await expect(app.save(record({ title: '改' }), null)).rejects.toMatchObject({ code: 'VERSION_CONFLICT' });
    expect(app.getSnapshot()).toMatchObject({ toast: null, busy: false });
  });

  test('preferences saved from a stale form conflict instead of reverting the other change', async () => {
    const hub = new ChannelHub();
    const one = testPage({ hub });
    await one.app.start();
    const two = testPage({ hub, databaseName: one.databaseName });
    await two.app.start();
    const baseline = null;
    await one.app.savePreferences({ ...one.app.getSnapshot().prefs, weekStartsOn: 0 }, baseline);
    await expect(two.app.savePreferences({ ...two.app.getSnapshot().prefs, hourCycle: 'h12' }, baseline)).rejects.toMatchObject({
      code: 'CAS_CONFLICT',
    });
    await two.app.refresh();
    expect(two.app.getSnapshot().prefs).toMatchObject({ weekStartsOn: 0, hourCycle: 'h23' });
  });

  test('preferences with a zone that does not exist are refused before anything is written', async () => {
    const { app } = testPage();
    await app.start();
    const generation = app.getSnapshot().snapshot?.generation;
    await expect(app.savePreferences({ ...app.getSnapshot().prefs, timeZone: 'Mars/Olympus' }, null)).rejects.toMatchObject({
      code: 'INVALID_TIME_ZONE',
    });
    expect((await app.repo.load()).generation).toBe(generation);
  });

  test('a format locale that is no language tag is refused before anything is written', async () => {
    const { app } = testPage();
    await app.start();
    await expect(app.savePreferences({ ...app.getSnapshot().prefs, formatLocale: 'zh_CN!' }, null)).rejects.toMatchObject({
      code: 'INVALID_INPUT',
      field: 'formatLocale',
    });
  });

  test('with twenty drafts stored the editor cannot store a 21st, but its record is still saved', async () => {
    const { app } = testPage();
    await app.start();
    const store = new ExperienceStore(app.driver, 'guest');
    for (let number = 1; number <= 20; number += 1) await store.saveDraft(draft(number), null);
    await expect(store.saveDraft(draft(21), null)).rejects.toMatchObject({ code: 'INVALID_INPUT' });
    app.create('event');
    await app.saveEditorDraft(record(), null, null, 'guest', draft(21).draftId);
    expect(app.getSnapshot()).toMatchObject({ editor: null, toast: { text: translate('app.saved') } });
    expect((await store.readDrafts()).items).toHaveLength(20);
  });

  test('saving from the editor of another workspace is refused', async () => {
    const { app } = testPage();
    await app.start();
    await expect(app.saveEditorDraft(record(), null, null, 'account:other', draft(1).draftId)).rejects.toThrow('WORKSPACE_CHANGED');
  });

  test('appearance is stored beside the view state, the scale as text, without a toast', async () => {
    const { app } = testPage();
    await app.start();
    await app.saveAppearance({ theme: 'dark', density: 'compact', fontScale: 1.25 });
    const settings = app.getSnapshot().snapshot?.settings as { experienceView: unknown };
    expect(settings.experienceView).toEqual({ version: 1, theme: 'dark', density: 'compact', fontScale: '1.25' });
    expect(app.getSnapshot().toast).toBeNull();
  });

  test('appearance saved from a stale form conflicts; a scroll position stored meanwhile does not', async () => {
    const { app } = testPage();
    await app.start();
    const baseline = appearanceBaseline(app.getSnapshot().snapshot?.settings ?? null);
    await new ExperienceStore(app.driver, 'guest').saveScroll('notes:list', 10, 0);
    await app.saveAppearance({ theme: 'dark', density: 'comfortable', fontScale: 1 }, baseline);
    await expect(app.saveAppearance({ theme: 'light', density: 'compact', fontScale: 2 }, baseline)).rejects.toMatchObject({ code: 'CAS_CONFLICT' });
    const view = (app.getSnapshot().snapshot?.settings as { experienceView: unknown }).experienceView;
    expect(view).toMatchObject({ theme: 'dark', scroll: [{ key: 'notes:list', top: 10, left: 0 }] });
  });

  test('a version 2 record in the guest workspace needs no network', async () => {
    const { app, environment } = testPage();
    await app.start();
    environment.isOnline = false;
    environment.fire('offline');
    const v2 = record({ schemaVersion: 2, experience: emptyExperience() });
    expect(v2.schemaVersion).toBe(2);
    await app.save(v2, null);
    expect(app.getSnapshot().records).toHaveLength(1);
  });
});

describe('other pages of the origin', () => {
  test('a save in one page reloads the other; messages of another workspace are ignored', async () => {
    const hub = new ChannelHub();
    const one = testPage({ hub });
    await one.app.start();
    const two = testPage({ hub, databaseName: one.databaseName });
    await two.app.start();
    const reminders = two.app.reminderClient as ReturnType<typeof recordingReminders>;
    await two.app.reminderChain;
    const plansBefore = reminders.calls.length;
    await one.app.save(record(), null);
    await vi.waitFor(() => expect(two.app.getSnapshot().records).toHaveLength(1));
    await vi.waitFor(() => expect(reminders.calls.length).toBe(plansBefore + 1));
    const before = two.app.getSnapshot();
    hub.open('tessavorin-changes').postMessage({ workspaceId: 'elsewhere' });
    await settle();
    expect(two.app.getSnapshot()).toBe(before);
    expect(one.app.getSnapshot().records).toHaveLength(1);
  });
});

test('storage failures of a change are the change\'s own', async () => {
  const { app, driver } = testPage();
  await app.start();
  vi.spyOn(driver, 'commit').mockRejectedValue(new StorageError('STORAGE_BUSY'));
  await expect(app.save(record(), null)).rejects.toMatchObject({ code: 'STORAGE_BUSY' });
});
