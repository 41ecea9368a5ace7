// The record editor, quick capture, record detail and the list routes in Chromium.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium, servePage } from './browser';
import { narrow, openShell, screenshot, seriousFindings, wide } from './shellPage';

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

const editor = (page: Page) => page.locator('dialog.editor-dialog');

async function newEvent(page: Page): Promise<void> {
  await page.locator('.sidebar-create').click();
  await editor(page).waitFor();
}

test('a new event: default times and reminders, duration kept, five reminders at most, saved, found, reopened, deleted and restored', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/search`);
  await newEvent(page);
  const dialog = editor(page);
  const start = dialog.locator('input[name="start"]');
  const end = dialog.locator('input[name="end"]');
  const startValue = await start.inputValue();
  expect(startValue).toMatch(/T09:00$/);
  expect(await end.inputValue()).toBe(startValue.replace('T09:00', 'T10:00'));
  await expect(dialog.locator('.reminder-choice.selected').allTextContents()).resolves.toEqual(['1天前', '2小时前', '1小时前']);
  // Moving the start keeps the hour.
  await start.fill(startValue.replace('T09:00', 'T11:30'));
  expect(await end.inputValue()).toBe(startValue.replace('T09:00', 'T12:30'));
  // Two more reminders make five; the sixth cannot be ticked or added.
  await dialog.getByRole('button', { name: '其他时间' }).click();
  const minutes = dialog.getByLabel('提前分钟数');
  for (const value of ['30', '10']) {
    await minutes.fill(value);
    await dialog.getByRole('button', { name: '添加提醒' }).click();
  }
  await expect(dialog.locator('.reminder-choice.selected').count()).resolves.toBe(5);
  await minutes.fill('45');
  await dialog.getByRole('button', { name: '添加提醒' }).click();
  await expect(dialog.getByRole('alert').textContent()).resolves.toBe('请选择最多5个提醒时间，提前分钟数为0—40320。');
  await dialog.locator('.reminder-choice.selected input').nth(3).click();
  await expect(dialog.locator('.reminder-choice.selected').count()).resolves.toBe(4);
  for (const value of ['40321', '1.5']) {
    await minutes.fill(value);
    await dialog.getByRole('button', { name: '添加提醒' }).click();
    await expect(dialog.getByRole('alert').textContent()).resolves.toBe('请选择最多5个提醒时间，提前分钟数为0—40320。');
  }
  await dialog.locator('input[name="title"]').fill('项目周会');
  await screenshot(page, 'editor-wide-light');
  expect(await seriousFindings(page)).toEqual([]);
  await dialog.getByRole('button', { name: '保存' }).click();
  await dialog.waitFor({ state: 'detached', timeout: 5000 }).catch(async (error: unknown) => {
    await screenshot(page, 'editor-save-failed');
    throw new Error(`${String(error)} ${await dialog.locator('[role=alert], [role=status]').allTextContents()} ${errors}`);
  });
  // Found in the search list; reopened in the detail view.
  await page.locator('#record-search').fill('周会');
  await page.locator('.record-list .record-open').first().click();
  const detail = page.getByRole('dialog', { name: '日程' });
  await expect(detail.locator('h1').textContent()).resolves.toBe('项目周会');
  await detail.getByRole('button', { name: '删除' }).click();
  await page.getByRole('dialog', { name: '移到回收站？' }).getByRole('button', { name: '删除' }).click();
  await detail.waitFor({ state: 'detached' });
  await page.evaluate(() => (window.location.hash = '#/trash'));
  await page.locator('.record-list .record-open').first().click();
  await page.getByRole('button', { name: '恢复' }).click();
  await page.getByRole('button', { name: '编辑' }).waitFor();
  expect(errors).toEqual([]);
  await context.close();
});
