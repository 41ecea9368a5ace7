// Opening the application frame in Chromium for the flows, with page errors, console errors,
// accessibility checks and screenshots.
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page } from 'playwright-core';

export const wide = { width: 1280, height: 820 };
export const narrow = { width: 390, height: 844 };

/** Where the flows leave their screenshots (not committed). */
export const outputDir = process.env.TESSAVORIN_E2E_OUT ?? join(import.meta.dirname, '..', '..', 'build', 'e2e-output');

export interface ShellPage {
  page: Page;
  context: BrowserContext;
  /** Page errors and console errors seen so far. */
  errors: string[];
}

export async function openShell(browser: Browser, url: string, viewport = wide, colorScheme: 'light' | 'dark' = 'light'): Promise<ShellPage> {
  const context = await browser.newContext({ viewport, colorScheme, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(url);
  await reachShell(page);
  return { page, context, errors };
}

/** Waits for the frame, choosing local use when the account entry is shown first. */
export async function reachShell(page: Page): Promise<void> {
  await page.waitForSelector('.app-shell, .account-entry');
  if (await page.locator('.account-entry').isVisible()) {
    await page.getByRole('button', { name: '仅在本机使用' }).click();
  }
  await page.waitForSelector('.app-shell');
}

export async function screenshot(page: Page, name: string): Promise<void> {
  mkdirSync(outputDir, { recursive: true });
  await page.screenshot({ path: join(outputDir, `${name}.png`) });
}

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

/** The serious and critical accessibility findings on the page, as "rule: target" texts. */
export async function seriousFindings(page: Page): Promise<string[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ content: axeSource });
  return page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (context: Document) => Promise<{ violations: { id: string; impact: string | null; nodes: { target: unknown[] }[] }[] }> } }).axe;
    const result = await axe.run(document);
    return result.violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .flatMap((violation) => violation.nodes.map((node) => `${violation.id}: ${JSON.stringify(node.target)}`));
  });
}
