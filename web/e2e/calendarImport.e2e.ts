// Calendar import in Chromium: choose an .ics file, read its preview, import the events, and
// find the same file adds nothing the second time.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { serveModuleHarness } from './moduleHarness';
import { narrow, screenshot, seriousFindings, wide } from './shellPage';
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

// 23:30 UTC on 1 March is 2 March in the page's zone (Asia/Shanghai, the browser's).
const calendar = [
  'BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//flow//EN',
  'BEGIN:VEVENT', 'UID:late@flow', 'SUMMARY:夜间航班', 'DTSTART:20260301T233000Z', 'DTEND:20260302T013000Z', 'END:VEVENT',
  'BEGIN:VEVENT', 'UID:trip@flow', 'SUMMARY:春游', 'DTSTART;VALUE=DATE:20260410', 'DTEND;VALUE=DATE:20260411', 'END:VEVENT',
  'END:VCALENDAR', '',
].join('\r\n');

async function openCards(viewport = wide, theme: 'light' | 'dark' = 'light'): Promise<{ page: Page; close: () => Promise<void>; errors: string[] }> {
  const context = await browser.newContext({ viewport, colorScheme: theme, serviceWorkers: 'block', timezoneId: 'Asia/Shanghai' });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(harness.url);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(async (scheme) => {
    const w = window as unknown as HarnessWindow;
    w.app = await w.harness.backup.mountBackupCards(scheme);
  }, theme);
  await page.getByRole('heading', { name: '迁移其他日历' }).waitFor();
  return { page, errors, close: () => context.close() };
}

async function chooseCalendar(page: Page): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: '选择 .ics 文件并预览' }).click()]);
  await chooser.setFiles({ name: 'trip.ics', mimeType: 'text/calendar', buffer: Buffer.from(calendar, 'utf8') });
}

const events = (page: Page) =>
  page.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().records.map((record) => [record.title, record.schedule]));

test('an .ics file is previewed, imported, and adds nothing a second time', async () => {
  const { page, errors, close } = await openCards();
  await screenshot(page, 'calendar-import-card-1280x820-light');
  expect(await seriousFindings(page)).toEqual([]);
  await chooseCalendar(page);
  const dialog = page.getByRole('dialog', { name: '日历迁移预览' });
  await dialog.getByText('将新增 2 条日程。').waitFor();
  await dialog.getByText('已跳过 0 条内容完全相同的日程。').waitFor();
  await dialog.getByText('2026-03-02 · 夜间航班').waitFor();
  await dialog.getByText('2026-04-10 · 春游').waitFor();
  await dialog.getByText('保存到当前空间：本机访客空间（尚未同步到账户）。').waitFor();
  await screenshot(page, 'calendar-import-preview-1280x820-light');
  expect(await seriousFindings(page)).toEqual([]);
  await dialog.getByRole('button', { name: '确认导入' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  expect((await events(page)).sort()).toEqual([
    ['夜间航班', { kind: 'timed', start: '2026-03-01T23:30:00Z', end: '2026-03-02T01:30:00Z', timeZone: 'UTC' }],
    ['春游', { kind: 'allDay', startDate: '2026-04-10', endDateExclusive: '2026-04-11' }],
  ].sort());
  const toast = await page.evaluate(() => (window as unknown as HarnessWindow).app.getSnapshot().toast?.text);
  expect(toast).toBe('已导入 2 条日程');

  await chooseCalendar(page);
  await dialog.getByText('将新增 0 条日程。').waitFor();
  await dialog.getByText('已跳过 2 条内容完全相同的日程。').waitFor();
  expect(await dialog.getByRole('button', { name: '确认导入' }).isDisabled()).toBe(true);
  await dialog.getByRole('button', { name: '取消' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  expect(await events(page)).toHaveLength(2);
  expect(errors).toEqual([]);
  await close();

  for (const [viewport, theme, label] of [[narrow, 'light', '390x844-light'], [wide, 'dark', '1280x820-dark'], [narrow, 'dark', '390x844-dark']] as const) {
    const view = await openCards(viewport, theme);
    await screenshot(view.page, `calendar-import-card-${label}`);
    expect(await seriousFindings(view.page)).toEqual([]);
    await chooseCalendar(view.page);
    await view.page.getByRole('dialog', { name: '日历迁移预览' }).getByText('将新增 2 条日程。').waitFor();
    await screenshot(view.page, `calendar-import-preview-${label}`);
    expect(await seriousFindings(view.page)).toEqual([]);
    await view.close();
  }
}, 120_000);
