// The today page and the calendars in Chromium over seeded workspaces: grids, week starts,
// periods, overflowing days, the expansion limit, zones and the calendar layers.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { openSeeded, serveCalendarSite, type CalendarSite } from './calendarPages';

let browser: Browser;
let site: CalendarSite;

beforeAll(async () => {
  site = await serveCalendarSite();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await site?.close();
});

const paris = { timeZone: 'Europe/Paris', weekStartsOn: 1 as const };
const cellDates = (page: Page) => page.locator('.calendar-grid .day-cell').evaluateAll((cells) => cells.map((cell) => (cell as HTMLElement).dataset.date));

test('the month grid has 42 cells from the week start, Monday or Sunday', async () => {
  for (const [weekStartsOn, first] of [
    [1, '2026-06-01'],
    [0, '2026-05-31'],
  ] as const) {
    const { page, context, errors } = await openSeeded(browser, site, { prefs: { ...paris, weekStartsOn }, view: { view: 'month', date: '2026-06-10' } });
    await page.waitForSelector('.calendar-month-page .calendar-grid');
    const dates = await cellDates(page);
    expect(dates).toHaveLength(42);
    expect(dates[0]).toBe(first);
    expect(await page.locator('.day-cell.outside-month').first().getAttribute('data-date')).toBe(weekStartsOn === 1 ? '2026-07-01' : '2026-05-31');
    expect(errors).toEqual([]);
    await context.close();
  }
});
