// The drafts shelf in Chromium: resume and delete with its confirmation.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import { draft } from '../src/app/continuity/testDrafts';
import type * as Mount from './draftShelfMount';
import type { AppController } from '../src/app/controller/appController';

interface HarnessWindow {
  harness: { shelf: typeof Mount };
  app: AppController;
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;

beforeAll(async () => {
  harness = await serveModuleHarness({ shelf: 'e2e/draftShelfMount.tsx' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

test('a draft is deleted after its confirmation; another is resumed in the editor', async () => {
  const page = await browser.newPage();
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  const drafts = [{ ...draft(1, null, '牙医'), updatedAt: '2026-05-01T08:00:00.000Z' }, { ...draft(2, null, '周报'), updatedAt: '2026-05-02T08:00:00.000Z' }];
  await page.evaluate(async (items) => {
    const w = window as unknown as HarnessWindow;
    w.app = await w.harness.shelf.mountDraftShelf(items as never);
  }, drafts);

  await page.getByText('有 2 份未完成草稿').click();
  await expect(page.locator('.draft-title').allTextContents()).resolves.toEqual(['周报', '牙医']);
  await page.getByRole('button', { name: '删除草稿' }).nth(1).click();
  const dialog = page.getByRole('dialog', { name: '删除草稿' });
  await expect(dialog.getByText('删除后无法找回这份草稿。').isVisible()).resolves.toBe(true);
  await dialog.getByRole('button', { name: '删除草稿' }).click();
  await page.getByText('有 1 份未完成草稿').waitFor();
  await expect(page.getByRole('dialog').count()).resolves.toBe(0);

  await page.getByRole('button', { name: '继续编辑' }).click();
  const editor = await page.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().editor);
  expect(editor).toMatchObject({ draftId: drafts[1].draftId, kind: 'event', record: null });
  await expect(page.locator('.draft-shelf').count()).resolves.toBe(0);
  await page.close();
});
