// The settings screen of the application frame mounted over a controller whose host reports a
// chosen notification permission and platform (settingsMount).
import type { Browser } from 'playwright-core';
import type { CalendarPage, CalendarSite } from './calendarPages';
import { wide } from './shellPage';

interface SettingsWindow {
  harness: { settings: typeof import('./settingsMount') };
}

export async function openMountedSettings(browser: Browser, site: CalendarSite, permission: string, platform = 'linux'): Promise<CalendarPage> {
  const context = await browser.newContext({ viewport: wide, serviceWorkers: 'block' });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${site.url}/seed/index.html#/settings`);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(([chosen, name]) => (window as unknown as SettingsWindow).harness.settings.mountWithPermission(chosen, name), [permission, platform] as const);
  return { page, context, errors };
}
