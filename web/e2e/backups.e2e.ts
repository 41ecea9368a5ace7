// JSON backups in Chromium: export a workspace, restore the file into a fresh workspace as
// copies, and save the parts of a large backup one by one.
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import { narrow, screenshot, seriousFindings, wide } from './shellPage';
import { eventRecord } from '../src/record/testRecords';
import type * as Mount from './backupMount';
import type { AppController } from '../src/app/controller/appController';

interface HarnessWindow {
  harness: { backup: typeof Mount };
  app: AppController;
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;

beforeAll(async () => {
  harness = await serveModuleHarness({ backup: 'e2e/backupMount.tsx' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

const id = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

/** A page of its own browser context (so its own page database) with the cards mounted. */
async function openCards(viewport = wide, theme: 'light' | 'dark' = 'light'): Promise<{ page: Page; close: () => Promise<void>; errors: string[] }> {
  const context = await browser.newContext({ viewport, colorScheme: theme, serviceWorkers: 'block', acceptDownloads: true });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(async (scheme) => {
    const w = window as unknown as HarnessWindow;
    w.app = await w.harness.backup.mountBackupCards(scheme);
  }, theme);
  await page.getByRole('heading', { name: '导出与备份' }).waitFor();
  return { page, errors, close: () => context.close() };
}

async function seed(page: Page, records: unknown[]): Promise<void> {
  await page.evaluate(async (items) => {
    const app = (window as unknown as HarnessWindow).app;
    for (let start = 0; start < items.length; start += 200) await app.importCopies(items.slice(start, start + 200) as never, undefined, undefined);
    app.dismissToast();
  }, records);
}

async function download(page: Page, click: () => Promise<void>): Promise<{ name: string; text: string }> {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  return { name: file.suggestedFilename(), text: await readFile((await file.path()) as string, 'utf8') };
}

async function choose(page: Page, name: string, text: string): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: '选择备份文件' }).click()]);
  await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text, 'utf8') });
}

const titles = (page: Page) =>
  page.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().records.map((record) => [record.id, record.title, record.deletedAt !== null]));

test('a JSON backup restores into a fresh workspace as copies', async () => {
  const source = await openCards();
  await seed(source.page, [
    eventRecord({ id: id(1), title: '牙医' }),
    eventRecord({ id: id(2), title: '周会', body: '议程 *重要*' }),
    eventRecord({ id: id(3), title: '旧计划', deletedAt: '2026-04-01T00:00:00Z' }),
  ]);
  const original = await titles(source.page);
  await screenshot(source.page, 'backup-cards-1280x820-light');
  expect(await seriousFindings(source.page)).toEqual([]);
  const file = await download(source.page, () => source.page.getByRole('button', { name: '导出 JSON 备份' }).click());
  expect(file.name).toMatch(/^tessavorin-\d{4}-\d{2}-\d{2}\.json$/);
  const toast = await source.page.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().toast?.text);
  expect(toast).toBe('文件已导出');
  const markdown = await download(source.page, () => source.page.getByRole('button', { name: '导出 Markdown' }).click());
  expect(markdown.text).toContain('## 周会');
  await source.close();

  const target = await openCards();
  await choose(target.page, file.name, file.text);
  const dialog = target.page.getByRole('dialog', { name: '导入预览' });
  await dialog.getByText('将新增 3 条记录的副本').waitFor();
  await dialog.getByText('其中 1 条仍在回收站').waitFor();
  await dialog.getByRole('checkbox', { name: /同时恢复备份中的显示偏好/ }).check();
  await dialog.getByText('确认后将用备份中的内容替换这些设置：显示偏好').waitFor();
  await screenshot(target.page, 'restore-preview-1280x820-light');
  expect(await seriousFindings(target.page)).toEqual([]);
  await dialog.getByRole('button', { name: '新增这些副本' }).click();
  await target.page.getByRole('dialog').waitFor({ state: 'detached' });
  const restored = await titles(target.page);
  expect(restored.map(([, title, deleted]) => [title, deleted]).sort()).toEqual(original.map(([, title, deleted]) => [title, deleted]).sort());
  expect(restored.some(([recordId]) => original.some(([other]) => other === recordId))).toBe(false);
  expect(target.errors).toEqual([]);
  await target.close();

  for (const [viewport, theme, label] of [[narrow, 'light', '390x844-light'], [wide, 'dark', '1280x820-dark'], [narrow, 'dark', '390x844-dark']] as const) {
    const view = await openCards(viewport, theme);
    await screenshot(view.page, `backup-cards-${label}`);
    expect(await seriousFindings(view.page)).toEqual([]);
    await choose(view.page, file.name, file.text);
    await view.page.getByRole('dialog', { name: '导入预览' }).waitFor();
    await screenshot(view.page, `restore-preview-${label}`);
    expect(await seriousFindings(view.page)).toEqual([]);
    await view.close();
  }
}, 120_000);

test('a backup of 201 records is saved part by part', async () => {
  const { page, close, errors } = await openCards();
  await seed(page, Array.from({ length: 201 }, (_, index) => eventRecord({ id: id(index + 1), title: `记录 ${index + 1}` })));
  await page.getByRole('button', { name: '导出 JSON 备份' }).click();
  const dialog = page.getByRole('dialog', { name: '分批导出完整备份' });
  await dialog.getByText('共 201 条记录，分为 2 个备份文件。请逐份导出。').waitFor();
  const first = await download(page, () => dialog.getByRole('button', { name: '导出第 1 份' }).click());
  expect(first.name).toMatch(/^tessavorin-\d{17}-part-0001-of-0002\.json$/);
  await dialog.getByText('已导出 1 / 2 个文件').waitFor();
  await dialog.getByRole('button', { name: '重新导出第 1 份' }).waitFor();
  await screenshot(page, 'backup-parts-1280x820-light');
  expect(await seriousFindings(page)).toEqual([]);
  await dialog.getByRole('button', { name: '关闭' }).last().click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  expect(errors).toEqual([]);
  await close();
}, 120_000);
