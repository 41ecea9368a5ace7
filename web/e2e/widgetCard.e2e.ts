// The widget settings card in Chromium: on Android it explains the widget and its switch hides
// or shows item titles, stores the choice and asks for a republish; elsewhere it is not shown.
// In the settings screen it closes the general tab on Android only.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser } from 'playwright-core';
import { launchChromium } from './browser';
import { serveCalendarSite, type CalendarSite } from './calendarPages';
import { serveModuleHarness } from './moduleHarness';
import { openMountedSettings } from './settingsPages';
import { narrow, screenshot, seriousFindings, wide } from './shellPage';
import type * as Mount from './widgetCardMount';

interface HarnessWindow {
  harness: { card: typeof Mount };
  mounted: Mount.MountedWidgetCard;
}

let browser: Browser;
let harness: Awaited<ReturnType<typeof serveModuleHarness>>;
let site: CalendarSite;

beforeAll(async () => {
  harness = await serveModuleHarness({ card: 'e2e/widgetCardMount.tsx' });
  site = await serveCalendarSite({ settings: 'e2e/settingsMount.tsx' });
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await harness?.close();
  await site?.close();
});

async function openCard(platform: string, viewport = wide, theme: 'light' | 'dark' = 'light') {
  const context = await browser.newContext({ viewport, colorScheme: theme });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(
    ([name, scheme]) => {
      const w = window as unknown as HarnessWindow;
      w.mounted = w.harness.card.mountWidgetCard(name as string, scheme as 'light');
    },
    [platform, theme],
  );
  return { page, errors, close: () => context.close() };
}

test('on Android the switch hides titles, stores "hidden", republishes, and shows them again', async () => {
  const { page, errors, close } = await openCard('android');
  await page.getByRole('heading', { name: '桌面小组件' }).waitFor();
  const toggle = page.getByRole('switch', { name: '在小组件上显示日程标题' });
  expect(await toggle.isChecked()).toBe(true);
  await toggle.click();
  expect(await toggle.isChecked()).toBe(false);
  expect(await page.evaluate(() => localStorage.getItem('tessavorin-widget-titles'))).toBe('hidden');
  expect(await page.evaluate(() => (window as unknown as HarnessWindow).mounted.refreshes)).toBe(1);
  await toggle.click();
  expect(await page.evaluate(() => localStorage.getItem('tessavorin-widget-titles'))).toBeNull();
  expect(await page.evaluate(() => (window as unknown as HarnessWindow).mounted.refreshes)).toBe(2);
  expect(await seriousFindings(page)).toEqual([]);
  expect(errors).toEqual([]);
  await close();
});

test('a stored choice is read when the card is first shown', async () => {
  const { page, close } = await openCard('android');
  await page.evaluate(() => localStorage.setItem('tessavorin-widget-titles', 'hidden'));
  await page.reload();
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(() => {
    const w = window as unknown as HarnessWindow;
    w.mounted = w.harness.card.mountWidgetCard('android', 'light');
  });
  expect(await page.getByRole('switch', { name: '在小组件上显示日程标题' }).isChecked()).toBe(false);
  await close();
});

test('on another platform the card is not shown', async () => {
  const { page, close } = await openCard('windows');
  expect(await page.locator('section.widget-card').count()).toBe(0);
  await close();
});

test('screens: wide and narrow, light and dark', async () => {
  for (const [name, viewport] of [['wide', wide], ['narrow', narrow]] as const) {
    for (const theme of ['light', 'dark'] as const) {
      const { page, close } = await openCard('android', viewport, theme);
      await page.getByRole('heading', { name: '桌面小组件' }).waitFor();
      expect(await seriousFindings(page)).toEqual([]);
      await screenshot(page, `widget-card-${name}-${theme}`);
      await close();
    }
  }
});

test('the settings\' general tab ends with the card on Android and has none on Linux', async () => {
  for (const platform of ['android', 'linux']) {
    const { page, context, errors } = await openMountedSettings(browser, site, 'granted', platform);
    await page.getByRole('tab', { name: '常规', exact: true }).click();
    const cards = page.locator('#settings-general .settings-card');
    await cards.first().waitFor();
    if (platform === 'android') {
      await expect(cards.last().getAttribute('class')).resolves.toContain('widget-card');
      await expect(cards.last().getByRole('heading').textContent()).resolves.toContain('桌面小组件');
      await cards.last().scrollIntoViewIfNeeded();
      await screenshot(page, 'settings-general-android-1280x820-light');
      expect(await seriousFindings(page)).toEqual([]);
    } else {
      await expect(page.locator('#settings-general .widget-card').count()).resolves.toBe(0);
    }
    expect(errors).toEqual([]);
    await context.close();
  }
});
