import { afterAll, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import type * as StoreModule from '../src/store';
import type * as BridgeModule from '../src/app/bridge';
import sharedLimits from '../../tests/fixtures/shared-limits.json';

const { fileReadBytes } = sharedLimits;

interface HarnessWindow {
  harness: { store: typeof StoreModule; bridge: typeof BridgeModule };
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;
let context: BrowserContext;

beforeAll(async () => {
  harness = await serveModuleHarness({ store: 'src/store/index.ts', bridge: 'src/app/bridge.ts' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

beforeEach(async () => {
  await context?.close();
  context = await browser.newContext({ acceptDownloads: true });
});

async function openHarness(): Promise<Page> {
  const page = await context.newPage();
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  return page;
}

/** Runs one commit in the page and answers its result or the StorageError's code and generation. */
function commitIn(page: Page, expected: number, commitId: string, title: string, fault?: string) {
  return page.evaluate(
    async ({ expected, commitId, title, fault }) => {
      const { store } = (window as unknown as HarnessWindow).harness;
      const driver = new store.IndexedDbWorkspaceDriver({
        fault: (stage) => {
          if (stage === fault) throw new Error('injected');
        },
      });
      try {
        return await driver.commit('guest', expected, commitId, {
          records: { upsert: [{ id: 'n1', value: { title } }], remove: [] },
        });
      } catch (error) {
        const { code, currentGeneration } = error as InstanceType<typeof store.StorageError>;
        return { code, currentGeneration: currentGeneration ?? null };
      } finally {
        await driver.close();
      }
    },
    { expected, commitId, title, fault },
  );
}

function loadIn(page: Page) {
  return page.evaluate(async () => {
    const { bridge } = (window as unknown as HarnessWindow).harness;
    const snapshot = await bridge.workspaceDriver.load('guest');
    return { generation: snapshot.generation, records: snapshot.records, nativeShell: bridge.nativeShell };
  });
}

describe('the IndexedDB store in Chromium', () => {
  test('a commit survives a reload and replays from its receipt', async () => {
    const page = await openHarness();
    expect(await loadIn(page)).toEqual({ generation: 0, records: [], nativeShell: false });
    expect(await commitIn(page, 0, 'c1', 'a')).toEqual({ schemaVersion: 1, generation: 1, replayed: false });
    await page.reload();
    await page.waitForFunction(() => 'harness' in window);
    expect(await loadIn(page)).toEqual({ generation: 1, records: [{ id: 'n1', value: { title: 'a' } }], nativeShell: false });
    expect(await commitIn(page, 0, 'c1', 'a')).toEqual({ schemaVersion: 1, generation: 1, replayed: true });
    expect(await commitIn(page, 0, 'c1', 'b')).toEqual({ code: 'COMMIT_ID_REUSED', currentGeneration: null });
    expect(await commitIn(page, 0, 'c2', 'b')).toEqual({ code: 'CAS_CONFLICT', currentGeneration: 1 });
  });

  test('a fault after the receipt write leaves no receipt and the old generation', async () => {
    const page = await openHarness();
    expect(await commitIn(page, 0, 'c1', 'a', 'after-receipt-write')).toEqual({ code: 'STORAGE_IO', currentGeneration: null });
    await page.reload();
    await page.waitForFunction(() => 'harness' in window);
    expect((await loadIn(page)).generation).toBe(0);
    expect(await commitIn(page, 0, 'c1', 'a')).toEqual({ schemaVersion: 1, generation: 1, replayed: false });
  });

  test('two pages committing on the same generation: one wins, the other sees the conflict', async () => {
    const [first, second] = [await openHarness(), await openHarness()];
    const results = await Promise.all([commitIn(first, 0, 'from-first', 'a'), commitIn(second, 0, 'from-second', 'b')]);
    expect(results).toContainEqual({ schemaVersion: 1, generation: 1, replayed: false });
    expect(results).toContainEqual({ code: 'CAS_CONFLICT', currentGeneration: 1 });
    expect((await loadIn(second)).generation).toBe(1);
  });
});

describe('text files in Chromium', () => {
  async function openWith(page: Page, extension: string | undefined, bytes: Buffer) {
    const chooser = page.waitForEvent('filechooser');
    const opening = page.evaluate(async (extension) => {
      const { bridge } = (window as unknown as HarnessWindow).harness;
      try {
        const text = await bridge.openTextFile(extension);
        return { text: text === null ? null : text.length > 16 ? `${text.length} characters` : text };
      } catch (error) {
        return { error };
      }
    }, extension);
    const fileChooser = await chooser;
    const accept = await fileChooser.element().getAttribute('accept');
    await fileChooser.setFiles({ name: 'chosen', mimeType: 'application/octet-stream', buffer: bytes });
    return { accept, result: await opening };
  }

  test.each([
    ['an empty file', 'json', Buffer.alloc(0), { text: '' }, '.json,application/json'],
    ['exactly the file limit', 'ics', Buffer.alloc(fileReadBytes, 0x61), { text: `${fileReadBytes} characters` }, '.ics,text/calendar'],
    ['one byte more', undefined, Buffer.alloc(fileReadBytes + 1, 0x61), { error: { code: 'IMPORT_TOO_LARGE' } }, '.json,application/json'],
    ['invalid UTF-8', 'md', Buffer.from([0x61, 0xff, 0x62]), { text: 'a\ufffdb' }, '.json,application/json'],
  ])('opening %s', async (_name, extension, bytes, expected, accept) => {
    const page = await openHarness();
    expect(await openWith(page, extension, bytes)).toEqual({ accept, result: expected });
  });

  test('saving downloads the text under the suggested name', async () => {
    const page = await openHarness();
    const download = page.waitForEvent('download');
    const saved = await page.evaluate(() =>
      (window as unknown as HarnessWindow).harness.bridge.saveTextFile('日历.ics', 'BEGIN:VCALENDAR\r\n日历', 'text/calendar'),
    );
    expect(saved).toBe(true);
    const file = await download;
    expect(file.suggestedFilename()).toBe('日历.ics');
    const stream = await file.createReadStream();
    const chunks: Buffer[] = [];
    for await (const chunk of stream) chunks.push(chunk as Buffer);
    expect(Buffer.concat(chunks).toString('utf8')).toBe('BEGIN:VCALENDAR\r\n日历');
  });
});
