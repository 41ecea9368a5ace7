import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium, servePage } from './browser';

let browser: Browser;
let server: Awaited<ReturnType<typeof servePage>>;

beforeAll(async () => {
  server = await servePage();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

test('the page boots in a plain browser, outside the host', async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}/settings`);
  const view = page.getByTestId('start-view');
  await expect(view.getAttribute('data-shell')).resolves.toBe('browser');
  await expect(page.title()).resolves.toBe('Tessavorin');
  expect(await page.evaluate(() => 'TESSAVORIN_SHELL' in window || '__TESSAVORIN_SHELL__' in window)).toBe(false);
  expect(errors).toEqual([]);
});

test('the page starts through the controller: the workspace loads and the hash names the route', async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}/#/settings`);
  const view = page.getByTestId('start-view');
  await page.waitForSelector('[data-testid="start-view"][data-status="ready"]');
  await expect(view.getAttribute('data-route')).resolves.toBe('settings');
  await page.evaluate(() => {
    window.location.hash = '#/notes';
  });
  await page.waitForSelector('[data-testid="start-view"][data-route="notes"]');
  await expect(page.getByRole('heading', { level: 2 }).textContent()).resolves.toBe('备忘录');
  expect(errors).toEqual([]);
  await page.close();
});
