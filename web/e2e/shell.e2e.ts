// The application frame in Chromium: regions, routes, shortcuts, themes, layouts and checks.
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

const route = (page: Page) => page.locator('.breadcrumb strong').textContent();

/** Shows the settings screen's general tab, which holds the appearance card. */
async function generalSettings(page: Page): Promise<void> {
  await page.getByRole('tab', { name: '常规' }).click();
  await page.waitForSelector('.appearance-settings');
}

test('the page boots into the frame with every region', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/today`);
  await expect(page.title()).resolves.toBe('Tessavorin');
  await expect(page.evaluate(() => document.documentElement.lang)).resolves.toBe('zh-CN');
  for (const selector of ['.skip-link', 'aside.sidebar', '.brand', '.sidebar-create', '.sidebar-bottom', '.workspace-label', 'header.topbar', '.breadcrumb', 'main#main-content', '.app-footer', 'nav.bottom-nav', '.mobile-create', 'datalist#time-zones']) {
    expect(await page.locator(selector).count(), selector).toBe(1);
  }
  const navigation = page.getByRole('navigation', { name: '主导航' }).first();
  await expect(navigation.getByRole('link').allTextContents()).resolves.toEqual(['日历', '今天', '备忘录', '待办', '搜索']);
  await expect(page.locator('.sidebar-bottom a').allTextContents()).resolves.toEqual(['回收站', '设置']);
  await expect(page.locator('a[aria-current="page"]').first().textContent()).resolves.toBe('今天');
  await expect(route(page)).resolves.toBe('今天');
  // The skip link focuses the main element.
  await page.keyboard.press('Tab');
  await expect(page.evaluate(() => document.activeElement?.className)).resolves.toBe('skip-link');
  await page.keyboard.press('Enter');
  await expect(page.evaluate(() => document.activeElement?.id)).resolves.toBe('main-content');
  // Each route shows its heading; the floating create button is absent on settings and trash.
  for (const [id, label] of [['calendar', '日历'], ['notes', '备忘录'], ['tasks', '待办'], ['search', '搜索'], ['trash', '回收站'], ['settings', '设置']]) {
    await page.evaluate((hash) => (window.location.hash = hash), `#/${id}`);
    await page.waitForFunction((text) => document.querySelector('main h1')?.textContent === text, label);
    expect(await page.locator('.mobile-create').count()).toBe(id === 'settings' || id === 'trash' ? 0 : 1);
  }
  expect(errors).toEqual([]);
  await context.close();
});

test('#/settings lands on settings', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/settings`);
  await generalSettings(page);
  await expect(route(page)).resolves.toBe('设置');
  await expect(page.locator('.sidebar-bottom a.active').textContent()).resolves.toBe('设置');
  expect(errors).toEqual([]);
  await context.close();
});

test('shortcuts act on the page and never while typing, composing or in a dialog', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/notes`);
  await page.locator('main h1').click();
  await page.keyboard.press('Control+k');
  await page.waitForFunction(() => window.location.hash === '#/search');
  await page.evaluate(() => (window.location.hash = '#/notes'));
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '备忘录');
  // Composition (isComposing, key code 229) never triggers.
  const composed = await page.evaluate(() => {
    const composing = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, isComposing: true, bubbles: true, cancelable: true });
    const processed = new KeyboardEvent('keydown', { key: 'k', ctrlKey: true, bubbles: true, cancelable: true });
    Object.defineProperty(processed, 'keyCode', { value: 229 });
    document.body.dispatchEvent(composing);
    document.body.dispatchEvent(processed);
    return [composing.defaultPrevented, processed.defaultPrevented, window.location.hash];
  });
  expect(composed).toEqual([false, false, '#/notes']);
  // Meta+N on the notes screen opens the editor for a new note.
  await page.locator('main h1').click();
  await page.keyboard.press('Meta+n');
  await page.waitForSelector('dialog.dialog[open]');
  await expect(page.locator('dialog .dialog-body').textContent()).resolves.toContain('备忘录');
  // While the dialog is open neither shortcut acts.
  await page.keyboard.press('Control+k');
  await page.keyboard.press('Control+n');
  await expect(page.evaluate(() => [window.location.hash, document.querySelectorAll('dialog[open]').length])).resolves.toEqual(['#/notes', 1]);
  await page.keyboard.press('Escape');
  await page.waitForSelector('dialog.dialog', { state: 'detached' });
  // In an editable element nothing happens.
  await page.evaluate(() => (window.location.hash = '#/settings'));
  await generalSettings(page);
  await page.locator('.appearance-settings summary').click();
  await page.locator('.appearance-settings select').first().focus();
  await page.keyboard.press('Control+k');
  await page.keyboard.press('Control+n');
  await expect(page.evaluate(() => [window.location.hash, document.querySelectorAll('dialog[open]').length])).resolves.toEqual(['#/settings', 0]);
  await context.close();
});

const tokens = ['--canvas', '--surface', '--sidebar', '--text', '--muted', '--border', '--accent', '--accent-soft', '--success', '--warning', '--danger', '--success-soft', '--warning-soft', '--danger-soft', '--event', '--note', '--task', '--milestone', '--holiday-cn', '--holiday-fr', '--holiday-soft', '--holiday-fr-soft', '--school-ink', '--school-soft', '--school-line'];

const tokenValues = (page: Page) =>
  page.evaluate((names) => {
    const style = getComputedStyle(document.documentElement);
    return names.map((name) => style.getPropertyValue(name).trim());
  }, tokens);

test('the dark scheme flips every token at once, and the theme choice overrides the system', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/settings`);
  await generalSettings(page);
  await expect(page.evaluate(() => document.documentElement.dataset.theme)).resolves.toBe('light');
  const light = await tokenValues(page);
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
  const dark = await tokenValues(page);
  expect(light[0]).toBe('#f6f7f9');
  expect(dark[0]).toBe('#111820');
  tokens.forEach((name, index) => expect(dark[index], name).not.toBe(light[index]));
  // Choosing "light" holds against the dark system scheme, and survives a reload.
  await page.getByRole('radio', { name: '浅色' }).click();
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  await page.reload();
  await generalSettings(page);
  await expect(page.evaluate(() => document.documentElement.dataset.theme)).resolves.toBe('light');
  await page.getByRole('radio', { name: '跟随系统' }).click();
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
  expect(errors).toEqual([]);
  await context.close();
});

test('800 px is the narrow layout, 801 px the wide one', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/today`, { width: 800, height: 800 });
  const layout = () =>
    page.evaluate(() => ['.sidebar', '.bottom-nav', '.mobile-brand', '.breadcrumb', '.mobile-create', '.topbar-link'].map((selector) => getComputedStyle(document.querySelector(selector)!).display !== 'none'));
  await expect(layout()).resolves.toEqual([false, true, true, false, true, true]);
  await page.setViewportSize({ width: 801, height: 800 });
  await expect(layout()).resolves.toEqual([true, false, false, true, false, false]);
  await context.close();
});

test('font scale 2 at 390 px grows the bottom navigation instead of clipping it', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/settings`, narrow);
  await generalSettings(page);
  await page.locator('.appearance-settings summary').click();
  await page.getByLabel('文字大小').selectOption('2');
  await page.waitForFunction(() => document.documentElement.dataset.largeText === 'true');
  await expect(page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--font-scale').trim())).resolves.toBe('2');
  const links = await page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>('.bottom-nav a')].map((link) => ({ clipped: link.scrollHeight > link.clientHeight + 1 || link.scrollWidth > link.clientWidth + 1, height: link.getBoundingClientRect().height })),
  );
  expect(links).toHaveLength(4);
  for (const link of links) {
    expect(link.clipped).toBe(false);
    expect(link.height).toBeGreaterThan(66);
  }
  await screenshot(page, 'shell-narrow-font-scale-2');
  await page.getByLabel('文字大小').selectOption('1');
  await page.waitForFunction(() => document.documentElement.dataset.largeText === 'false');
  await context.close();
});

test('the month view fills a 1280x720 window without a page scrollbar', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/calendar`, { width: 1280, height: 720 });
  // A month page as the calendar screen lays it out: heading, toolbar and a six-week grid.
  await page.evaluate(() => {
    const main = document.getElementById('main-content')!;
    for (const child of main.children) (child as HTMLElement).hidden = true;
    const month = document.createElement('div');
    month.className = 'page month-page';
    month.innerHTML = '<header class="page-heading"><h1>日历</h1></header><div class="calendar-toolbar"><button>今天</button></div>';
    const grid = document.createElement('div');
    grid.className = 'calendar-grid';
    for (let i = 0; i < 7; i++) grid.insertAdjacentHTML('beforeend', '<div class="weekday">一</div>');
    for (let i = 0; i < 42; i++) grid.insertAdjacentHTML('beforeend', `<div class="day-cell"><span class="day-number">${(i % 31) + 1}</span><span class="preview-title">会议</span></div>`);
    month.append(grid);
    main.append(month);
  });
  const fit = await page.evaluate(() => {
    const rows = [...document.querySelectorAll('.month-page:not([hidden]) .day-cell')].map((cell) => Math.round(cell.getBoundingClientRect().height));
    const grid = document.querySelector('.month-page:not([hidden]) .calendar-grid')!.getBoundingClientRect();
    return {
      scrolls: document.documentElement.scrollHeight > window.innerHeight,
      gridBottom: grid.bottom,
      rows: new Set(rows).size,
      preview: getComputedStyle(document.querySelector('.preview-title')!).display,
      footer: getComputedStyle(document.querySelector('.app-footer')!).display,
    };
  });
  expect(fit.scrolls).toBe(false);
  expect(fit.gridBottom).toBeLessThanOrEqual(720);
  expect(fit.gridBottom).toBeGreaterThan(650);
  expect(fit.rows).toBe(1);
  expect(fit.preview).toBe('none');
  expect(fit.footer).toBe('none');
  await screenshot(page, 'month-fit-1280x720');
  await context.close();
});

test.each([
  ['wide', 'light'],
  ['wide', 'dark'],
  ['narrow', 'light'],
  ['narrow', 'dark'],
] as const)('screenshots and accessibility: %s, %s', async (size, scheme) => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/today`, size === 'wide' ? wide : narrow, scheme);
  await page.waitForFunction((theme) => document.documentElement.dataset.theme === theme, scheme);
  await screenshot(page, `shell-${size}-${scheme}`);
  for (const id of ['calendar', 'today', 'notes', 'tasks', 'search', 'trash', 'settings']) {
    await page.evaluate((hash) => (window.location.hash = hash), `#/${id}`);
    await page.waitForFunction((hash) => document.querySelector(`a[href="${hash}"][aria-current="page"]`) !== null, `#/${id}`);
    expect(await seriousFindings(page), `${id} ${size} ${scheme}`).toEqual([]);
  }
  await screenshot(page, `settings-${size}-${scheme}`);
  await page.evaluate(() => (window.location.hash = '#/notes'));
  await page.locator('.sidebar-create, .mobile-create').locator('visible=true').first().click();
  await page.waitForSelector('dialog.dialog[open]');
  expect(await seriousFindings(page), `editor ${size} ${scheme}`).toEqual([]);
  await screenshot(page, `dialog-${size}-${scheme}`);
  expect(errors).toEqual([]);
  await context.close();
});
