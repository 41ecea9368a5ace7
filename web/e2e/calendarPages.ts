// The calendar flows' page set-up: the built page with a seeding page beside it on the same
// origin, a fixed clock, and a seeded workspace opened in the frame.
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { layerDataPackages } from '../build/layerDataPackages';
import { buildModulePage } from './build-module-page.mjs';
import { builtPageDir, servePage } from './browser';
import { reachShell, wide } from './shellPage';
import type { SeedSpec } from './calendarSeed';

export interface CalendarSite {
  url: string;
  close: () => Promise<void>;
}

/**
 * The built page with the seeding module under /seed/, and any further modules (name → path);
 * those may use the calendar layers' built-in data.
 */
export async function serveCalendarSite(modules: Record<string, string> = {}): Promise<CalendarSite> {
  const root = await mkdtemp(join(tmpdir(), 'tessavorin-calendars-'));
  await cp(builtPageDir(), root, { recursive: true });
  const seedDir = join(root, 'seed');
  await buildModulePage(seedDir, { seed: 'e2e/calendarSeed.ts', ...modules }, [layerDataPackages()]);
  const index = join(seedDir, 'index.html');
  await writeFile(index, (await readFile(index, 'utf8')).replace('src="/harness.js"', 'src="./harness.js"'));
  // The frame's relative logo path, for frames mounted from the module page.
  await cp(join(root, 'tessavorin.svg'), join(seedDir, 'tessavorin.svg'));
  const server = await servePage(root);
  return {
    url: server.url,
    close: async () => {
      await server.close();
      await rm(root, { recursive: true, force: true });
    },
  };
}

export interface CalendarPage {
  page: Page;
  context: BrowserContext;
  errors: string[];
}

interface SeedWindow {
  harness: { seed: typeof import('./calendarSeed') };
}

/** A fresh browser context at the fixed time, seeded, showing the hash route. */
export async function openSeeded(
  browser: Browser,
  site: CalendarSite,
  spec: SeedSpec,
  options: { hash?: string; now?: string; viewport?: { width: number; height: number }; colorScheme?: 'light' | 'dark' } = {},
): Promise<CalendarPage & { ids: string[] }> {
  const context = await browser.newContext({ viewport: options.viewport ?? wide, colorScheme: options.colorScheme ?? 'light', serviceWorkers: 'block' });
  const page = await context.newPage();
  await page.clock.setFixedTime(new Date(options.now ?? '2026-10-01T09:30:00+08:00'));
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(`${site.url}/seed/index.html`);
  await page.waitForFunction(() => 'harness' in window);
  const { ids } = await page.evaluate((seedSpec) => (window as unknown as SeedWindow).harness.seed.seedWorkspace(seedSpec as never), spec as never);
  await page.goto(`${site.url}/${options.hash ?? '#/calendar'}`);
  await reachShell(page);
  return { page, context, errors, ids };
}
