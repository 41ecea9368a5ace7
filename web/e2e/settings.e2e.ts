// The settings screen in Chromium over seeded workspaces: tabs by keyboard, the preferences
// form and what it stores, a stale form, the notification permission, the backup tab, and
// screenshots and accessibility checks of every tab.
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { openSeeded, serveCalendarSite, type CalendarSite } from './calendarPages';
import type { SeedSpec } from './calendarSeed';
import { openMountedSettings } from './settingsPages';
import { join } from 'node:path';
import { narrow, outputDir, reachShell, screenshot, seriousFindings, wide } from './shellPage';

interface SettingsWindow {
  harness: { settings: typeof import('./settingsMount') };
}

let browser: Browser;
let site: CalendarSite;

beforeAll(async () => {
  site = await serveCalendarSite({ settings: 'e2e/settingsMount.tsx' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

const paris = { timeZone: 'Europe/Paris', weekStartsOn: 1 as const, formatLocale: 'zh-CN', hourCycle: 'h23' as const };

async function openSettings(spec: SeedSpec = { prefs: paris }, options: Parameters<typeof openSeeded>[3] = {}) {
  const opened = await openSeeded(browser, site, spec, { hash: '#/settings', ...options });
  await opened.page.getByRole('tablist', { name: '设置' }).waitFor();
  return opened;
}

/** The frame over a host whose notification permission starts as given, on the given platform. */
const openMounted = (permission: string, platform?: string) => openMountedSettings(browser, site, permission, platform);

/** The open workspace's stored preferences, read in a page of the same browser context. */
async function stored(page: Page): Promise<Record<string, unknown>> {
  const reader = await page.context().newPage();
  await reader.goto(`${site.url}/seed/index.html`);
  await reader.waitForFunction(() => 'harness' in window);
  const value = await reader.evaluate(() => (window as unknown as SettingsWindow).harness.settings.storedPreferences());
  await reader.close();
  return value as Record<string, unknown>;
}

const tab = (page: Page, name: string) => page.getByRole('tab', { name, exact: true });
const focusedId = (page: Page) => page.evaluate(() => document.activeElement?.id);
const general = (page: Page) => page.locator('#settings-general');
const save = (page: Page) => general(page).getByRole('button', { name: '保存', exact: true }).click();
const toastText = (page: Page) => page.locator('.toast').textContent();

/** Saves the form and waits for the saved toast, closing it. */
async function saveAndWait(page: Page): Promise<void> {
  await save(page);
  await page.locator('.toast').waitFor();
  await expect(toastText(page)).resolves.toContain('偏好已保存');
  await page.locator('.toast').getByRole('button', { name: '关闭' }).click();
  await page.locator('.toast').waitFor({ state: 'detached' });
}

test('the screen opens on accounts; arrows, Home and End move between the tabs and the focus follows', async () => {
  const { page, context, errors } = await openSettings();
  await expect(tab(page, '账号与同步').getAttribute('aria-selected')).resolves.toBe('true');
  await expect(page.locator('[role="tab"][tabindex="0"]').count()).resolves.toBe(1);
  await expect(page.getByRole('heading', { name: 'Tessavorin 账号' }).isVisible()).resolves.toBe(true);
  await tab(page, '账号与同步').focus();
  for (const [key, id] of [
    ['End', 'tab-backup'],
    ['ArrowRight', 'tab-general'],
    ['ArrowLeft', 'tab-backup'],
    ['Home', 'tab-general'],
    ['ArrowRight', 'tab-accounts'],
    ['ArrowLeft', 'tab-general'],
  ]) {
    await page.keyboard.press(key);
    await page.waitForFunction((expected) => document.activeElement?.id === expected, id);
    await expect(page.locator(`#${id}`).getAttribute('aria-selected')).resolves.toBe('true');
    await expect(page.locator(`#settings-${id.slice(4)}`).isVisible()).resolves.toBe(true);
  }
  await expect(focusedId(page)).resolves.toBe('tab-general');
  await expect(page.getByRole('heading', { name: '本机提醒' }).isVisible()).resolves.toBe(true);
  expect(errors).toEqual([]);
  await context.close();
});

test('a stored German locale is the fourth option and is saved unchanged', async () => {
  const { page, context, errors } = await openSettings({ prefs: { ...paris, formatLocale: 'de-DE' } });
  await tab(page, '常规').click();
  const locale = general(page).getByLabel('日期与数字格式');
  await expect(locale.locator('option').allTextContents()).resolves.toEqual(['中国大陆', '法国', '英国', 'de-DE']);
  await expect(locale.inputValue()).resolves.toBe('de-DE');
  await general(page).getByLabel('时间格式').selectOption('h12');
  await saveAndWait(page);
  const prefs = await stored(page);
  expect([prefs.formatLocale, prefs.hourCycle]).toEqual(['de-DE', 'h12']);
  expect(errors).toEqual([]);
  await context.close();
});

test('saving "UTC" with a Sunday week start writes the whole preferences record', async () => {
  const { page, context, errors } = await openSettings();
  await tab(page, '常规').click();
  await general(page).getByLabel('显示时区').fill('UTC');
  await general(page).getByLabel('每周从哪天开始').selectOption({ label: '星期日' });
  await saveAndWait(page);
  const prefs = await stored(page);
  expect(Object.keys(prefs).sort()).toEqual(
    ['calendarDisplay', 'defaultDurationMinutes', 'defaultReminderMinutes', 'defaultReminders', 'formatLocale', 'holidayRegion', 'hourCycle', 'timeZone', 'uiLocale', 'weekStartsOn'],
  );
  expect(prefs).toMatchObject({ timeZone: 'UTC', weekStartsOn: 0, uiLocale: 'zh-CN', holidayRegion: null, formatLocale: 'zh-CN' });
  expect(errors).toEqual([]);
  await context.close();
});

test('an unknown zone fails the save with its message and writes nothing', async () => {
  const { page, context } = await openSettings();
  const before = await stored(page);
  await tab(page, '常规').click();
  await general(page).getByLabel('显示时区').fill('Mars/Olympus');
  await save(page);
  await expect(page.getByRole('alert').first().textContent()).resolves.toContain('请输入有效的 IANA 时区');
  expect(await stored(page)).toEqual(before);
  // A tab change clears the banner.
  await tab(page, '备份与迁移').click();
  await expect(page.locator('.settings-page > .error-banner').count()).resolves.toBe(0);
  await context.close();
});

test('one default reminder of 30 stores [30] and 30; two store null as the single default', async () => {
  const { page, context, errors } = await openSettings();
  await tab(page, '常规').click();
  const picker = general(page).locator('.reminder-picker');
  await picker.getByRole('button', { name: '不提醒' }).click();
  await picker.getByRole('button', { name: '其他时间' }).click();
  await picker.getByLabel('提前分钟数').fill('30');
  await picker.getByRole('button', { name: '添加提醒' }).click();
  await saveAndWait(page);
  let prefs = await stored(page);
  expect([prefs.defaultReminders, prefs.defaultReminderMinutes]).toEqual([[30], 30]);
  await picker.getByLabel('提前分钟数').fill('10');
  await picker.getByRole('button', { name: '添加提醒' }).click();
  await saveAndWait(page);
  prefs = await stored(page);
  expect([prefs.defaultReminders, prefs.defaultReminderMinutes]).toEqual([[30, 10], null]);
  expect(errors).toEqual([]);
  await context.close();
});

test('a stored default duration outside the list is offered and kept by a save', async () => {
  const { page, context } = await openSettings({ prefs: { ...paris, defaultDurationMinutes: 45 } });
  await tab(page, '常规').click();
  const duration = general(page).getByLabel('新日程默认时长');
  await expect(duration.inputValue()).resolves.toBe('45');
  await expect(duration.locator('option').allTextContents()).resolves.toEqual(['15 分钟', '30 分钟', '45 分钟', '60 分钟', '90 分钟', '120 分钟']);
  await general(page).getByLabel('每周从哪天开始').selectOption('0');
  await saveAndWait(page);
  expect((await stored(page)).defaultDurationMinutes).toBe(45);
  await expect(duration.inputValue()).resolves.toBe('45');
  await context.close();
});

test('a form copied before another page changed the preferences conflicts, and reloading takes that change', async () => {
  const first = await openSettings();
  const second = await first.context.newPage();
  await second.goto(`${site.url}/#/settings`);
  await reachShell(second);
  for (const page of [first.page, second]) await tab(page, '常规').click();
  await general(first.page).getByLabel('时间格式').selectOption('h12');
  await general(second).getByLabel('每周从哪天开始').selectOption('0');
  await saveAndWait(second);
  // The first page keeps the copy its form took.
  await save(first.page);
  const banner = first.page.locator('.settings-page > .error-banner');
  await expect(banner.textContent()).resolves.toContain('数据刚刚发生变化，请重试');
  expect((await stored(first.page)).hourCycle).toBe('h23');
  await banner.getByRole('button', { name: '重新载入' }).click();
  await expect(general(first.page).getByLabel('每周从哪天开始').inputValue()).resolves.toBe('0');
  await expect(general(first.page).getByLabel('时间格式').inputValue()).resolves.toBe('h23');
  await general(first.page).getByLabel('时间格式').selectOption('h12');
  await saveAndWait(first.page);
  expect(await stored(first.page)).toMatchObject({ hourCycle: 'h12', weekStartsOn: 0 });
  expect(first.errors).toEqual([]);
  await first.context.close();
}, 120_000);

test('permission "prompt" offers the allow button; after it the status is read again', async () => {
  const { page, context, errors } = await openMounted('prompt');
  await tab(page, '常规').click();
  const card = page.locator('.notification-settings');
  await card.getByText('尚未允许通知').waitFor();
  await expect(card.textContent()).resolves.toContain('本机提醒需要保持应用运行');
  await expect(card.textContent()).resolves.toContain('已安排 2 项提醒');
  await card.getByRole('button', { name: '允许通知' }).click();
  await card.getByText('桌面通知服务可用').waitFor();
  await expect(card.getByRole('button', { name: '允许通知' }).count()).resolves.toBe(0);
  expect(errors).toEqual([]);
  await context.close();
});

test('on Windows the general tab opens with the update card and the Windows notification texts', async () => {
  const { page, context, errors } = await openMounted('granted', 'windows');
  await tab(page, '常规').click();
  const cards = general(page).locator('.settings-card');
  await expect(cards.first().getAttribute('class')).resolves.toContain('update-card');
  await expect(cards.first().getByRole('heading').textContent()).resolves.toBe('应用更新');
  const card = page.locator('.notification-settings');
  await expect(card.textContent()).resolves.toContain('提醒仅在选择“本机提醒”的记录上安排');
  await expect(card.textContent()).resolves.toContain('通知已允许');
  await screenshot(page, 'settings-general-windows-1280x820-light');
  expect(await seriousFindings(page)).toEqual([]);
  expect(errors).toEqual([]);
  await context.close();
});

test('the backup tab shows the import, export and restore cards, and a JSON export downloads', async () => {
  const { page, context, errors } = await openSettings({
    prefs: paris,
    records: [{ kind: 'event', title: '牙医', schedule: { kind: 'timed', start: '2026-10-02T08:00:00Z', end: '2026-10-02T09:00:00Z', timeZone: 'Europe/Paris' } }],
  });
  await tab(page, '备份与迁移').click();
  const panel = page.locator('#settings-backup');
  for (const heading of ['导出与备份', '恢复 JSON 备份']) await expect(panel.getByRole('heading', { name: heading }).isVisible()).resolves.toBe(true);
  await expect(panel.locator('.settings-card').count()).resolves.toBe(3);
  const [download] = await Promise.all([page.waitForEvent('download'), panel.getByRole('button', { name: '导出 JSON 备份' }).click()]);
  expect(download.suggestedFilename()).toMatch(/^tessavorin-\d{4}-\d{2}-\d{2}\.json$/);
  const backup = JSON.parse(await readFile((await download.path()) as string, 'utf8')) as { records: { title: string }[] };
  expect(backup.records.map((record) => record.title)).toEqual(['牙医']);
  await expect(toastText(page)).resolves.toContain('文件已导出');
  expect(errors).toEqual([]);
  await context.close();
});

test('a restore that brings back the display preferences puts them into the form, which then saves', async () => {
  const source = await openSettings({
    prefs: { ...paris, weekStartsOn: 0, hourCycle: 'h12' },
    records: [{ kind: 'note', title: '读书笔记', schedule: { kind: 'none' } }],
  });
  await tab(source.page, '备份与迁移').click();
  const [download] = await Promise.all([source.page.waitForEvent('download'), source.page.getByRole('button', { name: '导出 JSON 备份' }).click()]);
  const text = await readFile((await download.path()) as string, 'utf8');
  await source.context.close();

  const { page, context, errors } = await openSettings();
  await tab(page, '常规').click();
  await expect(general(page).getByLabel('每周从哪天开始').inputValue()).resolves.toBe('1');
  await tab(page, '备份与迁移').click();
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: '选择备份文件' }).click()]);
  await chooser.setFiles({ name: download.suggestedFilename(), mimeType: 'application/json', buffer: Buffer.from(text, 'utf8') });
  const dialog = page.getByRole('dialog', { name: '导入预览' });
  await dialog.getByRole('checkbox', { name: /同时恢复备份中的显示偏好/ }).check();
  await dialog.getByRole('button', { name: '新增这些副本' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.locator('.toast').getByRole('button', { name: '关闭' }).click();
  await tab(page, '常规').click();
  await expect(general(page).getByLabel('每周从哪天开始').inputValue()).resolves.toBe('0');
  await expect(general(page).getByLabel('时间格式').inputValue()).resolves.toBe('h12');
  await general(page).getByLabel('显示时区').fill('Asia/Shanghai');
  await saveAndWait(page);
  expect(await stored(page)).toMatchObject({ weekStartsOn: 0, hourCycle: 'h12', timeZone: 'Asia/Shanghai' });
  expect(errors).toEqual([]);
  await context.close();
}, 120_000);

test('every tab, wide and narrow, light and dark: screenshots and no serious accessibility finding', async () => {
  for (const [viewport, scheme, label] of [
    [wide, 'light', '1280x820-light'],
    [wide, 'dark', '1280x820-dark'],
    [narrow, 'light', '390x844-light'],
    [narrow, 'dark', '390x844-dark'],
  ] as const) {
    const { page, context, errors } = await openSettings({ prefs: { ...paris, formatLocale: 'de-DE' } }, { viewport, colorScheme: scheme });
    for (const [name, id] of [['常规', 'general'], ['账号与同步', 'accounts'], ['备份与迁移', 'backup']]) {
      await tab(page, name).click();
      await page.locator(`#settings-${id}`).waitFor();
      await screenshot(page, `settings-${id}-${label}`);
      expect(await seriousFindings(page), `${id} ${label}`).toEqual([]);
    }
    await tab(page, '常规').click();
    await page.screenshot({ path: join(outputDir, `settings-general-full-${label}.png`), fullPage: true });
    expect(errors).toEqual([]);
    await context.close();
  }
}, 180_000);
