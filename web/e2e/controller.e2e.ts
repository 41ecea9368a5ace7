// Two pages of one origin over one IndexedDB: a change saved in one reloads the other through
// the broadcast channel; a message naming another workspace changes nothing.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import type * as ControllerModule from '../src/app/controller/appController';

interface HarnessWindow {
  harness: { controller: typeof ControllerModule };
  app: ControllerModule.AppController;
  states: number;
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;

beforeAll(async () => {
  harness = await serveModuleHarness({ controller: 'src/app/controller/appController.ts' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

async function startedPage(context: Awaited<ReturnType<Browser['newContext']>>): Promise<Page> {
  const page = await context.newPage();
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(async () => {
    const w = window as unknown as HarnessWindow;
    w.app = new w.harness.controller.AppController();
    w.states = 0;
    w.app.subscribe(() => (w.states += 1));
    await w.app.start();
  });
  return page;
}

const record = {
  schemaVersion: 1,
  id: '3f2504e0-4f89-41d3-9a0c-0305e82c3301',
  kind: 'note',
  title: '另一个窗口里写的',
  body: '',
  status: 'active',
  priority: 'normal',
  tags: [],
  links: [],
  schedule: { kind: 'none' },
  recurrence: null,
  location: '',
  google: { enabled: false, includeBody: false, includeLocation: false },
  reminderMinutes: null,
  reminderChannel: 'local',
  deletedAt: null,
  createdAt: '2026-05-01T08:00:00.000Z',
  updatedAt: '2026-05-01T08:00:00.000Z',
};

test('a save in one page reloads the other; another workspace\'s message is ignored', async () => {
  const context = await browser.newContext();
  const one = await startedPage(context);
  const two = await startedPage(context);
  expect(await two.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().fatal)).toBeNull();

  await one.evaluate(async (value) => {
    await (window as unknown as HarnessWindow).app.save(value as never, null);
  }, record);
  await two.waitForFunction(() => (window as unknown as HarnessWindow).app.getSnapshot().records.length === 1);
  expect(await two.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().records[0].title)).toBe(record.title);

  const before = await two.evaluate(() => (window as unknown as HarnessWindow).states);
  await one.evaluate(() => new BroadcastChannel('tessavorin-changes').postMessage({ workspaceId: 'account:other' }));
  await two.waitForTimeout(300);
  expect(await two.evaluate(() => (window as unknown as HarnessWindow).states)).toBe(before);
  await one.evaluate(async () => {
    const app = (window as unknown as HarnessWindow).app;
    const stored = app.getSnapshot().records[0];
    await app.save({ ...stored, title: '再改一次' }, stored);
  });
  await two.waitForFunction(() => (window as unknown as HarnessWindow).app.getSnapshot().records[0].title === '再改一次');
  await context.close();
});
