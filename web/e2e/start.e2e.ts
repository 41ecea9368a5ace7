import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium, servePage } from './browser';
import { reachShell } from './shellPage';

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
  await reachShell(page);
  await expect(page.title()).resolves.toBe('Tessavorin');
  expect(await page.evaluate(() => 'TESSAVORIN_SHELL' in window || '__TESSAVORIN_SHELL__' in window)).toBe(false);
  expect(errors).toEqual([]);
  await page.close();
});

test('the page starts through the controller: the workspace loads and the hash names the route', async () => {
  const page = await browser.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}/#/settings`);
  await reachShell(page);
  await expect(page.locator('.breadcrumb strong').textContent()).resolves.toBe('设置');
  await page.evaluate(() => {
    window.location.hash = '#/notes';
  });
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '备忘录');
  await expect(page.locator('a[aria-current="page"]').first().textContent()).resolves.toBe('备忘录');
  expect(errors).toEqual([]);
  await page.close();
});
