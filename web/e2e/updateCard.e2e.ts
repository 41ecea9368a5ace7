// The in-app update card in Chromium over a scripted host: every state the user can meet, from
// the first look through an offline check, a download of unknown and then known length, the
// question before installing, a declined version, a failure, no newer version and a platform
// without in-app update.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import { narrow, screenshot, seriousFindings, wide } from './shellPage';
import type * as Mount from './updateCardMount';

interface HarnessWindow {
  harness: { updates: typeof Mount };
  host: Mount.ScriptedUpdateHost;
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;

beforeAll(async () => {
  harness = await serveModuleHarness({ updates: 'e2e/updateCardMount.tsx' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
});

async function openCard(viewport = wide, theme: 'light' | 'dark' = 'light') {
  const context = await browser.newContext({ viewport, colorScheme: theme, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate((scheme) => {
    const w = window as unknown as HarnessWindow;
    w.host = w.harness.updates.mountUpdateCard(scheme);
  }, theme);
  await page.getByRole('heading', { name: '应用更新' }).waitFor();
  return { page, errors, close: () => context.close() };
}

/** Changes the scripted host from the flow. */
async function script(page: Page, change: (host: Mount.ScriptedUpdateHost, argument: string) => void, argument = ''): Promise<void> {
  const host = await page.evaluateHandle(() => (window as unknown as HarnessWindow).host);
  await host.evaluate(change, argument);
  await host.dispose();
}

/** Polls until the value matches; generous, since a loaded machine renders slowly. */
const eventually = <T>(probe: () => Promise<T>) => expect.poll(probe, { timeout: 30_000, interval: 50 });

const shown = (page: Page) => page.evaluate(() => [...(window as unknown as HarnessWindow).host.shown]);
const status = (page: Page) => page.getByRole('status');
const checkButton = (page: Page) => page.getByRole('button', { name: '检查更新' });
const card = (page: Page) => page.locator('section.update-card');

const notes = '修复了提醒不弹出的问题。\n<b>新的</b>日历视图';

test('the card shows each update state and asks before installing', async () => {
  const { page, errors, close } = await openCard();
  await eventually(() => page.getByText('当前版本：0.1.15').isVisible()).toBe(true);
  expect(await status(page).textContent()).toBe('可检查是否有新版本');
  expect(await seriousFindings(page)).toEqual([]);
  await screenshot(page, 'update-card-idle-1280x820-light');

  // Offline: the check asks nothing and says so.
  await script(page, (host) => (host.online = false));
  await checkButton(page).click();
  await eventually(() => status(page).textContent()).toBe('当前离线，联网后可检查更新');

  // A download whose length is not known yet: an indeterminate bar, the card busy.
  await script(page, (host, value) => {
    host.online = true;
    host.offer = { version: '0.2.0', notes: value };
  }, notes);
  await checkButton(page).click();
  await eventually(() => status(page).textContent()).toBe('正在下载更新…');
  const bar = page.getByRole('progressbar', { name: '正在下载更新…' });
  expect(await bar.evaluate((element) => element.hasAttribute('value'))).toBe(false);
  expect(await card(page).getAttribute('aria-busy')).toBe('true');
  expect(await checkButton(page).isDisabled()).toBe(true);
  expect(await page.getByText('可用版本：0.2.0').isVisible()).toBe(true);
  // Release notes are plain text: the markup shows as typed.
  expect(await page.locator('.update-notes').textContent()).toBe(notes);
  expect(await page.locator('.update-notes b').count()).toBe(0);
  expect(await seriousFindings(page)).toEqual([]);
  await screenshot(page, 'update-card-downloading-unknown-1280x820-light');

  // Its length arrives: whole percents.
  await script(page, (host) => {
    host.progress({ event: 'Started', data: { contentLength: 1000 } });
    host.progress({ event: 'Progress', data: { chunkLength: 406 } });
  });
  await eventually(() => page.getByText('已下载 40%').isVisible()).toBe(true);
  expect(await bar.evaluate((element) => (element as HTMLProgressElement).value)).toBe(40);
  await screenshot(page, 'update-card-downloading-1280x820-light');

  // Downloaded and verified: ready, and the question names the version.
  await script(page, (host) => host.finishDownload(true));
  await eventually(() => status(page).textContent()).toBe('更新已准备好');
  await eventually(() => shown(page)).toEqual(['新版 0.2.0 已下载并验证。安装会关闭并重新打开应用，请先保存正在编辑的内容。现在安装吗？']);
  await screenshot(page, 'update-card-ready-1280x820-light');

  // Declined: the installer is released, so the version shows as available, not ready.
  await script(page, (host) => host.answer(false));
  await eventually(() => status(page).textContent()).toBe('有可用的新版本，检查更新即可下载并安装。');
  expect(await checkButton(page).isDisabled()).toBe(false);
  expect(await seriousFindings(page)).toEqual([]);

  // Checked again and accepted: the installer runs.
  await checkButton(page).click();
  await script(page, (host) => host.finishDownload(true));
  await eventually(() => shown(page).then((texts) => texts.length)).toBe(2);
  await script(page, (host) => host.answer(true));
  await eventually(() => status(page).textContent()).toBe('正在打开安装程序…');
  expect(await page.evaluate(() => (window as unknown as HarnessWindow).host.installs)).toEqual(['0.2.0']);
  expect(errors).toEqual([]);
  await close();
});

test('a failed, a current and an unsupported check', async () => {
  const { page, errors, close } = await openCard();
  await script(page, (host) => (host.offer = { version: '0.2.0' }));
  await checkButton(page).click();
  await eventually(() => status(page).textContent()).toBe('正在下载更新…');
  await script(page, (host) => host.finishDownload(false));
  await eventually(() => status(page).textContent()).toBe('暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。');
  expect(await shown(page)).toEqual(['暂时无法完成更新。请检查网络并稍后重试，现有日历仍可使用。']);
  expect(await seriousFindings(page)).toEqual([]);
  await screenshot(page, 'update-card-failed-1280x820-light');

  await script(page, (host) => (host.offer = null));
  await checkButton(page).click();
  await eventually(() => status(page).textContent()).toBe('已经是最新版本。');
  expect(await page.getByText('可用版本').count()).toBe(0);

  await script(page, (host) => (host.platform = 'linux'));
  await checkButton(page).click();
  await eventually(() => status(page).textContent()).toBe('此平台暂未提供应用内更新，请通过安装来源获取新版。');
  expect(await checkButton(page).isDisabled()).toBe(true);
  expect(errors).toEqual([]);
  await close();
});

for (const [viewport, theme] of [
  [narrow, 'light'],
  [wide, 'dark'],
  [narrow, 'dark'],
] as const) {
  test(`the downloading card at ${viewport.width}x${viewport.height} in ${theme}`, async () => {
    const { page, errors, close } = await openCard(viewport, theme);
    await script(page, (host, value) => (host.offer = { version: '0.2.0', notes: value }), notes);
    await checkButton(page).click();
    await script(page, (host) => {
      host.progress({ event: 'Started', data: { contentLength: 1000 } });
      host.progress({ event: 'Progress', data: { chunkLength: 640 } });
    });
    await eventually(() => page.getByText('已下载 64%').isVisible()).toBe(true);
    expect(await seriousFindings(page)).toEqual([]);
    await screenshot(page, `update-card-downloading-${viewport.width}x${viewport.height}-${theme}`);
    await script(page, (host) => host.finishDownload(true));
    await eventually(() => status(page).textContent()).toBe('更新已准备好');
    await screenshot(page, `update-card-ready-${viewport.width}x${viewport.height}-${theme}`);
    expect(errors).toEqual([]);
    await close();
  });
}
