import { describe, expect, test, vi } from 'vitest';
import { translate } from '../../messages';
import { testPage } from '../controller/testEnvironment';
import { ExperienceStore, readExperienceView } from './experienceStore';
import { continuityFailed, continuitySucceeded } from './failureNotices';
import { listFilterValues, storedListFilter } from './listFilters';
import { watchScroll, type ScrollSurface } from './scrollContinuity';
import { ViewContinuity } from './viewContinuity';


async function storedPage(view: object, hash: string) {
  const page = testPage({ hash });
  await page.app.start();
  await page.driver.commit('guest', (await page.app.repo.load()).generation, crypto.randomUUID(), {
    settings: { value: { experienceView: { version: 1, ...view } } },
  });
  await page.app.refresh();
  const flags: boolean[] = [];
  return { ...page, continuity: new ViewContinuity(page.app, (failed) => flags.push(failed)), flags };
}

describe('view continuity', () => {
  test('at the address of the notes route the route stays and the stored date is selected', async () => {
    const { app, continuity } = await storedPage({ route: 'calendar', date: '2026-07-04' }, '#/notes');
    continuity.update();
    expect(app.getSnapshot()).toMatchObject({ route: 'notes', selectedDate: '2026-07-04' });
  });

  test('without a route in the address the stored route is opened', async () => {
    const { app, continuity } = await storedPage({ route: 'search', date: '2026-07-04' }, '#/');
    continuity.update();
    expect(app.getSnapshot().route).toBe('search');
  });

  test('the stored date is not selected for the today page at its own address', async () => {
    const { app, continuity } = await storedPage({ route: 'today', date: '2026-07-04' }, '#/today');
    continuity.update();
    expect(app.getSnapshot().selectedDate).toBe('2026-05-01');
  });

  test('a stored date the calendars cannot show falls back to today', async () => {
    const { app, continuity } = await storedPage({ date: '9999-12-31' }, '#/calendar');
    continuity.update();
    expect(app.getSnapshot().selectedDate).toBe('2026-05-01');
  });

  test('later changes are stored; tasks, trash and settings are never stored as the route', async () => {
    const { app, continuity, environment } = await storedPage({}, '#/calendar');
    continuity.update();
    app.selectDate('2026-08-01');
    continuity.update();
    await vi.waitFor(() => expect(readExperienceView(app.getSnapshot().snapshot?.settings)).toMatchObject({ route: 'calendar', date: '2026-08-01' }));
    environment.location = '#/trash';
    environment.fire('hashchange');
    app.selectDate('2026-08-02');
    continuity.update();
    await vi.waitFor(() => expect(readExperienceView(app.getSnapshot().snapshot?.settings)).toMatchObject({ route: 'calendar', date: '2026-08-02' }));
  });

  test('a failed store sets the flag; retry stores again', async () => {
    const { app, continuity, flags, driver } = await storedPage({}, '#/calendar');
    continuity.update();
    const commit = vi.spyOn(driver, 'commit').mockRejectedValueOnce({ code: 'STORAGE_BUSY' });
    app.selectDate('2026-08-01');
    continuity.update();
    await vi.waitFor(() => expect(flags).toEqual([false, true]));
    expect(commit).toHaveBeenCalledTimes(1);
    continuity.retry();
    await vi.waitFor(() => expect(flags).toEqual([false, true, false]));
    expect(commit).toHaveBeenCalledTimes(2);
  });
});

describe('list filters', () => {
  test.each([
    [undefined, { query: '', kind: 'all', tag: '', status: 'active' }],
    [{ text: '牙', kinds: ['task'], tags: ['家', '工作'], statuses: ['archived'] }, { query: '牙', kind: 'task', tag: '家', status: 'archived' }],
    [{ kinds: ['task', 'note'], statuses: ['active', 'completed', 'archived'] }, { query: '', kind: 'all', tag: '', status: 'all' }],
    [{ statuses: ['active', 'completed'] }, { query: '', kind: 'all', tag: '', status: 'active' }],
  ] as const)('%j starts the lists with %j, and is stored back the same', (filter, values) => {
    expect(listFilterValues(filter as never)).toEqual(values);
    expect(listFilterValues(storedListFilter(values as never))).toEqual(values);
  });

  test('"active" is stored with completed tasks, all statuses as the three', () => {
    expect(storedListFilter({ query: '', kind: 'all', tag: '', status: 'active' }).statuses).toEqual(['active', 'completed']);
    expect(storedListFilter({ query: '', kind: 'all', tag: '', status: 'all' }).statuses).toEqual(['active', 'completed', 'archived']);
  });
});

test('a failure toast is shown once per kind until a store of that kind succeeds', async () => {
  const { app } = testPage();
  await app.start();
  continuityFailed(app, 'scroll');
  expect(app.getSnapshot().toast).toEqual({ text: translate('continuity.viewFailed'), tone: 'error' });
  app.notify('已移到回收站', 'success', async () => undefined);
  continuityFailed(app, 'scroll');
  expect(app.getSnapshot().toast?.undo).toBeDefined();
  continuityFailed(app, 'view');
  expect(app.getSnapshot().toast?.tone).toBe('error');
  app.dismissToast();
  continuitySucceeded(app, 'scroll');
  continuityFailed(app, 'scroll');
  expect(app.getSnapshot().toast?.text).toBe(translate('continuity.viewFailed'));
});

test('scroll positions are restored and stored after the quiet time and when the screen goes away', async () => {
  const { app } = testPage();
  await app.start();
  await new ExperienceStore(app.driver, 'guest').saveScroll('notes:list', 300, 0);
  let scrollListener: () => void = () => undefined;
  let position = { top: 0, left: 0 };
  const surface: ScrollSurface = {
    position: () => position,
    scrollTo: (top, left) => (position = { top, left }),
    afterFrames: (_count, callback) => callback(),
    onScroll: (listener) => ((scrollListener = listener), () => undefined),
    onHidden: () => () => undefined,
  };
  const stop = watchScroll(app, 'notes:list', surface);
  await vi.waitFor(() => expect(position).toEqual({ top: 300, left: 0 }));
  position = { top: 512.6, left: 0 };
  scrollListener();
  await vi.waitFor(async () => expect(readExperienceView((await app.repo.load()).settings).scroll).toEqual([{ key: 'notes:list', top: 513, left: 0 }]), { timeout: 2000 });
  position = { top: 40, left: 0 };
  scrollListener();
  stop();
  await vi.waitFor(async () => expect(readExperienceView((await app.repo.load()).settings).scroll?.[0].top).toBe(40));
});
