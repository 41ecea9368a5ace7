// Modal dialogs in Chromium: Escape left to the owner, Tab kept inside, focus given back, and
// the page's scrolling restored whatever order nested dialogs close in.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openModuleHarnessPage } from './moduleHarness';

let harness: Awaited<ReturnType<typeof openModuleHarnessPage>>;
let page: Page;

beforeAll(async () => {
  harness = await openModuleHarnessPage({ dialogs: 'e2e/dialogHarness.tsx' });
  page = harness.page;
});

afterAll(async () => {
  await harness?.close();
});

const openDialogs = () => page.evaluate(() => document.querySelectorAll('dialog[open]').length);
const overflow = () => page.evaluate(() => document.body.style.overflow);
const focused = () => page.evaluate(() => document.activeElement?.id || document.activeElement?.tagName);

test('Escape with an owner that refuses keeps the dialog; Tab stays inside; focus returns to the opener', async () => {
  await page.evaluate(() => {
    (window as unknown as { controls: unknown }).controls = (window as unknown as { harness: { dialogs: { mount: () => unknown } } }).harness.dialogs.mount();
  });
  await page.focus('#opener');
  await page.keyboard.press('Enter');
  await page.waitForSelector('dialog[open]');
  expect(await overflow()).toBe('hidden');
  await page.evaluate(() => (window as unknown as { controls: { refuse: (value: boolean) => void } }).controls.refuse(true));
  await page.keyboard.press('Escape');
  expect(await openDialogs()).toBe(1);
  // Tab cycles through the close button, the field and the inner opener, never the page behind.
  const seen: unknown[] = [];
  for (let i = 0; i < 7; i++) {
    await page.keyboard.press('Tab');
    seen.push(await focused());
  }
  expect(seen).not.toContain('behind');
  expect(seen).not.toContain('opener');
  expect(new Set(seen)).toEqual(new Set(['BUTTON', 'outer-field', 'open-inner']));
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  expect(['BUTTON', 'outer-field', 'open-inner']).toContain(await focused());
  await page.evaluate(() => (window as unknown as { controls: { refuse: (value: boolean) => void } }).controls.refuse(false));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.querySelectorAll('dialog[open]').length === 0);
  expect(await focused()).toBe('opener');
  expect(await overflow()).toBe('');
});

test.each(['outer', 'inner'] as const)('two nested dialogs closed %s first leave the page scrollable', async (first) => {
  await page.click('#opener');
  await page.waitForSelector('dialog[open]');
  await page.click('#open-inner');
  await page.waitForFunction(() => document.querySelectorAll('dialog[open]').length === 2);
  expect(await overflow()).toBe('hidden');
  const second = first === 'outer' ? 'inner' : 'outer';
  await page.evaluate((which) => (window as unknown as { controls: { close: (w: string) => void } }).controls.close(which), first);
  expect(await openDialogs()).toBe(1);
  expect(await overflow()).toBe('hidden');
  await page.evaluate((which) => (window as unknown as { controls: { close: (w: string) => void } }).controls.close(which), second);
  expect(await openDialogs()).toBe(0);
  expect(await overflow()).toBe('');
  await page.evaluate(() => window.scrollTo(0, 500));
  await expect(page.evaluate(() => window.scrollY)).resolves.toBe(500);
  await page.evaluate(() => window.scrollTo(0, 0));
});
