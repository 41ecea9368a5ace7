// Serves page modules in a bare harness page, so a flow can drive them in Chromium without the
// application exposing anything for tests.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { buildModulePage } from './build-module-page.mjs';
import { launchChromium, servePage } from './browser';

/** Serves the given modules (name → source path under web/) as `window.harness[name]`. */
export async function serveModuleHarness(entries: Record<string, string>) {
  const outDir = await mkdtemp(join(tmpdir(), 'tessavorin-harness-'));
  await buildModulePage(outDir, entries);
  const server = await servePage(outDir);
  return {
    url: server.url,
    close: async () => {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

/** Opens the given modules' harness page in a fresh Chromium; `close` ends both. */
export async function openModuleHarnessPage(entries: Record<string, string>) {
  const harness = await serveModuleHarness(entries);
  const browser = await launchChromium();
  const page = await browser.newPage();
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  return {
    page,
    close: async () => {
      await browser.close();
      await harness.close();
    },
  };
}
