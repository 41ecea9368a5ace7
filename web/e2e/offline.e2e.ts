// The offline cache in a plain browser: a second visit without network opens from the cache,
// sync and data-package paths never come from it, and a new build replaces only its own caches.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { builtPageDir, launchChromium, servePage } from './browser';
import { reachShell } from './shellPage';

let browser: Browser;
let server: Awaited<ReturnType<typeof servePage>>;
let root: string;

beforeAll(async () => {
  // A copy of the build, so the flow can publish "new builds" of the worker.
  root = await mkdtemp(join(tmpdir(), 'tessavorin-offline-'));
  await cp(builtPageDir(), root, { recursive: true });
  server = await servePage(root);
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
  await rm(root, { recursive: true, force: true });
});

const cacheNames = (page: Page) => page.evaluate(() => caches.keys());

/** Publishes a build whose worker has the given cache name and waits until it controls the page. */
async function publishBuild(page: Page, cache: string): Promise<void> {
  const path = join(root, 'sw.js');
  const source = await readFile(path, 'utf8');
  await writeFile(path, source.replace(/const CACHE = "[^"]+";/, `const CACHE = ${JSON.stringify(cache)};`));
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration())!.update());
  const active = () =>
    page.evaluate(async (name) => {
      const registration = await navigator.serviceWorker.getRegistration();
      const stamped = (await caches.has(name)) && (await (await caches.open(name)).match('./sw.js?activated')) !== undefined;
      return registration?.active?.state === 'activated' && registration.installing === null && registration.waiting === null && stamped;
    }, cache);
  await expect.poll(active, { timeout: 20_000, interval: 100 }).toBe(true);
}

test('after one visit the page opens offline from the cache; sync and data paths stay on the network', async () => {
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${server.url}/#/today`);
  await reachShell(page);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const [first] = await cacheNames(page);
  expect(first).toMatch(/^tessavorin-assets-[0-9a-f]{16}$/);
  await page.evaluate(() => caches.open('keep-me'));

  await context.setOffline(true);
  await page.goto(`${server.url}/#/notes`);
  await reachShell(page);
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '备忘录');
  const network = await page.evaluate(async () =>
    Promise.all(
      ['./data/holidays/manifest.json', './data/school/manifest.json', './v1/sessions', './api/v2/x', './tessavorin.svg'].map((path) =>
        fetch(path).then(
          (response) => response.status,
          () => 'failed',
        ),
      ),
    ),
  );
  expect(network).toEqual(['failed', 'failed', 'failed', 'failed', 200]);
  await context.setOffline(false);

  // A new build keeps the previous build's cache until the next one, and never touches others.
  await publishBuild(page, 'tessavorin-assets-00000000000000b1');
  expect((await cacheNames(page)).sort()).toEqual(['keep-me', first, 'tessavorin-assets-00000000000000b1'].sort());
  await publishBuild(page, 'tessavorin-assets-00000000000000b2');
  expect((await cacheNames(page)).sort()).toEqual(['keep-me', 'tessavorin-assets-00000000000000b1', 'tessavorin-assets-00000000000000b2']);
  expect(errors).toEqual([]);
  await context.close();
});
