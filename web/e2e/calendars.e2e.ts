// The today page and the calendars in Chromium over seeded workspaces: grids, week starts,
// periods, overflowing days, the expansion limit, zones and the calendar layers.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from './browser';
import { openSeeded, serveCalendarSite, type CalendarSite } from './calendarPages';
import type { SeedSpec } from './calendarSeed';
import { screenshot, seriousFindings } from './shellPage';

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

type SeedRecord = NonNullable<SeedSpec['records']>[number];

const paris = { timeZone: 'Europe/Paris', weekStartsOn: 1 as const };
const noLayers = { lunar: false, china: false, france: false, chinaWorkdays: true, franceRegion: 'metropole' as const };
const timedEvent = (title: string, start: string, end: string, extra: Partial<SeedRecord> = {}): SeedRecord => ({
  kind: 'event',
  title,
  schedule: { kind: 'timed', start, end, timeZone: 'Europe/Paris' },
  ...extra,
});

const cellDates = (page: Page) => page.locator('.calendar-grid .day-cell').evaluateAll((cells) => cells.map((cell) => (cell as HTMLElement).dataset.date));
const cell = (page: Page, date: string) => page.locator(`.day-cell[data-date="${date}"]`);
const viewPressed = (page: Page, name: string) => page.getByRole('group', { name: '日历', exact: true }).getByRole('button', { name, exact: true }).getAttribute('aria-pressed');

test('the month grid has 42 cells from the week start, Monday or Sunday', async () => {
  for (const [weekStartsOn, first, firstOutside] of [
    [1, '2026-06-01', '2026-07-01'],
    [0, '2026-05-31', '2026-05-31'],
  ] as const) {
    const { page, context, errors } = await openSeeded(browser, site, { prefs: { ...paris, weekStartsOn }, view: { view: 'month', date: '2026-06-10' } });
    await page.waitForSelector('.calendar-month-page .calendar-grid');
    const dates = await cellDates(page);
    expect(dates).toHaveLength(42);
    expect(dates[0]).toBe(first);
    expect(await page.locator('.day-cell.outside-month').first().getAttribute('data-date')).toBe(firstOutside);
    expect(errors).toEqual([]);
    await context.close();
  }
});

test('stepping a month from 31 January lands on the last day of February', async () => {
  const { page, context } = await openSeeded(browser, site, { prefs: paris, view: { view: 'month', date: '2026-01-31' } });
  await page.waitForSelector('.calendar-month-page');
  await page.getByRole('button', { name: '下一时间段' }).click();
  await expect(page.locator('.period-title').textContent()).resolves.toBe('2026年2月');
  await expect(page.locator('.day-cell.selected-day').getAttribute('data-date')).resolves.toBe('2026-02-28');
  await page.getByRole('button', { name: '上一时间段' }).click();
  await expect(page.locator('.day-cell.selected-day').getAttribute('data-date')).resolves.toBe('2026-01-28');
  await context.close();
});

test('a week day with 11 items shows 8 and "还有 3 项", which opens that day in the agenda', async () => {
  const records = Array.from({ length: 11 }, (_, index) => {
    const hour = String(6 + index).padStart(2, '0');
    return timedEvent(`会议 ${index + 1}`, `2026-06-10T${hour}:00:00Z`, `2026-06-10T${hour}:30:00Z`);
  });
  const { page, context, errors } = await openSeeded(browser, site, { records, prefs: { ...paris, calendarDisplay: noLayers }, view: { view: 'week', date: '2026-06-08' } });
  const day = cell(page, '2026-06-10');
  await day.locator('.calendar-event').first().waitFor();
  await expect(day.locator('.calendar-event').count()).resolves.toBe(8);
  await expect(day.locator('.calendar-event .event-time').first().textContent()).resolves.toBe('8:00');
  await day.getByRole('button', { name: '还有 3 项' }).click();
  await expect(viewPressed(page, '日程列表')).resolves.toBe('true');
  await expect(page.locator('.date-jump input').inputValue()).resolves.toBe('2026-06-10');
  await expect(page.locator('.calendar-page > .record-list .record-row').count()).resolves.toBe(11);
  expect(errors).toEqual([]);
  await context.close();
});

test('a week day number switches to the agenda on a wide window and only selects at 800 px', async () => {
  for (const [width, view] of [
    [1280, '日程列表'],
    [800, '周'],
  ] as const) {
    const { page, context } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: noLayers }, view: { view: 'week', date: '2026-06-08' } }, { viewport: { width, height: 820 } });
    await cell(page, '2026-06-11').locator('button.day-number').click();
    await expect(viewPressed(page, view)).resolves.toBe('true');
    if (view === '周') {
      await expect(cell(page, '2026-06-11').getAttribute('class')).resolves.toContain('selected-day');
      await expect(page.locator('.mobile-calendar-list > h2').textContent()).resolves.toBe('6月11日星期四');
    }
    await context.close();
  }
});

test('an item from 23:00 to 01:00 shows on both days; a weekly series keeps 09:00 across the change to summer time', async () => {
  const records = [
    timedEvent('夜班', '2026-03-25T22:00:00Z', '2026-03-26T00:00:00Z'),
    timedEvent('周会', '2026-03-16T08:00:00Z', '2026-03-16T09:00:00Z', { recurrence: { frequency: 'weekly', interval: 1, count: 4, until: null } }),
  ];
  const { page, context } = await openSeeded(browser, site, { records, prefs: { ...paris, calendarDisplay: noLayers }, view: { view: 'week', date: '2026-03-23' } });
  await cell(page, '2026-03-25').locator('.calendar-event').first().waitFor();
  for (const date of ['2026-03-25', '2026-03-26']) {
    await expect(cell(page, date).getByRole('button', { name: /夜班/ }).count(), date).resolves.toBe(1);
  }
  await expect(cell(page, '2026-03-25').locator('.calendar-event', { hasText: '夜班' }).locator('.event-time').textContent()).resolves.toBe('23:00');
  await expect(cell(page, '2026-03-23').locator('.calendar-event', { hasText: '周会' }).locator('.event-time').textContent()).resolves.toBe('9:00');
  await page.getByRole('button', { name: '下一时间段' }).click();
  await expect(cell(page, '2026-03-30').locator('.calendar-event', { hasText: '周会' }).locator('.event-time').textContent()).resolves.toBe('9:00');
  await context.close();
});

test('a date over the expansion limit shows the warning; the other days of the week still list their items', async () => {
  const records: SeedRecord[] = [
    {
      kind: 'event',
      title: '重叠',
      schedule: { kind: 'allDay', startDate: '2025-01-01', endDateExclusive: '2026-02-06' },
      recurrence: { frequency: 'daily', interval: 1, count: null, until: '2026-02-05' },
    },
  ];
  const { page, context, errors } = await openSeeded(browser, site, { records, prefs: { ...paris, calendarDisplay: noLayers }, view: { view: 'week', date: '2026-02-02' } });
  await cell(page, '2026-02-04').locator('.more-events').waitFor();
  await expect(cell(page, '2026-02-05').textContent()).resolves.toContain('时间范围内的重复记录过多，请缩小范围');
  await expect(cell(page, '2026-02-05').locator('.calendar-event').count()).resolves.toBe(0);
  await expect(cell(page, '2026-02-04').locator('.more-events').textContent()).resolves.toBe('还有 392 项');
  await expect(cell(page, '2026-02-06').locator('.more-events').textContent()).resolves.toBe('还有 392 项');
  expect(errors).toEqual([]);
  await context.close();
});

test('1 October 2026 with the Chinese layer: the month preview reads 中/国庆节/休 and the week cell names it once', async () => {
  const china = { ...noLayers, china: true };
  const { page, context } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: china }, view: { view: 'month', date: '2026-10-01' } });
  const preview = cell(page, '2026-10-01').locator('.day-annotations.decorative');
  await preview.waitFor();
  await expect(preview.locator('.annotation').allTextContents()).resolves.toEqual(['中国庆节休']);
  await expect(preview.locator('.annotation span').allTextContents()).resolves.toEqual(['中', '国庆节', '休']);
  await page.getByRole('button', { name: '周', exact: true }).click();
  const compact = cell(page, '2026-10-01').locator('.day-annotations.compact');
  await expect(compact.locator('.rest-marker').textContent()).resolves.toBe('休');
  await expect(compact.locator('.annotation-button .annotation').allTextContents()).resolves.toEqual(['中国庆节']);
  await cell(page, '2026-10-01').locator('.month-day-button, button.day-number').first().click();
  await context.close();
});

test('three annotations show two and "另有 1 项"; the day dialog lists every line', async () => {
  const both = { ...noLayers, china: true, france: true };
  const { page, context } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: both }, view: { view: 'week', date: '2008-05-01' } });
  const compact = cell(page, '2008-05-01').locator('.day-annotations.compact');
  await expect(compact.locator('.annotation-button .annotation').count()).resolves.toBe(2);
  await expect(compact.locator('.annotation-more').textContent()).resolves.toBe('另有 1 项');
  await page.getByRole('button', { name: '月', exact: true }).click();
  await cell(page, '2008-05-01').locator('.month-day-button').click();
  const dialog = page.locator('dialog.month-day-dialog');
  await dialog.waitFor();
  await expect(dialog.locator('.annotation-list li').count()).resolves.toBe(3);
  await expect(dialog.textContent()).resolves.toContain('劳动节原则上为法定休息日');
  await dialog.getByRole('button', { name: '关闭', exact: true }).last().click();
  await expect(page.locator('dialog.month-day-dialog').count()).resolves.toBe(0);
  await context.close();
});

test('only the 2032 notice shows across the last days of 2031 and the first of 2032', async () => {
  const france = { ...noLayers, france: true };
  const { page, context } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: france }, view: { view: 'month', date: '2031-12-15' } });
  await page.waitForSelector('.calendar-month-page');
  await expect(cellDates(page).then((dates) => dates.at(-1))).resolves.toBe('2032-01-11');
  await expect(page.locator('.layer-gap').allTextContents()).resolves.toEqual(['2032 年法国假日数据尚未收录。说明与更新']);
  await page.locator('.layer-gap button').click();
  await expect(page.locator('dialog.layer-dialog details').first().getAttribute('open')).resolves.toBe('');
  await context.close();
});

test('school marks: two and "另有 1 项" on a wide week, two short marks on a narrow one', async () => {
  const school = { ...noLayers, franceSchool: true, schoolCalendarIds: ['zone-a', 'zone-b', 'zone-c'] };
  for (const [viewport, buttons, shorts] of [
    [{ width: 1280, height: 820 }, 3, 0],
    [{ width: 390, height: 844 }, 0, 2],
  ] as const) {
    const { page, context } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: school }, view: { view: 'week', date: '2027-02-20' } }, { viewport });
    const marks = cell(page, '2027-02-20').locator('.school-marks');
    await marks.waitFor();
    await expect(marks.locator('button').count()).resolves.toBe(buttons);
    await expect(marks.locator('.school-more').count()).resolves.toBe(buttons === 0 ? 0 : 1);
    if (buttons > 0) {
      await expect(marks.locator('.school-more').textContent()).resolves.toBe('另有 1 项');
      await marks.locator('button').first().click();
      const dialog = page.locator('dialog.school-details-dialog');
      await dialog.waitFor();
      await expect(dialog.locator('article').count()).resolves.toBe(3);
    } else {
      await expect(marks.locator('.school-mark').count()).resolves.toBe(shorts);
      await expect(marks.getAttribute('aria-hidden')).resolves.toBe('true');
    }
    await context.close();
  }
});

test('turning the school layer on without a location opens the picker: 16 at most, and search', async () => {
  const { page, context, errors } = await openSeeded(browser, site, { prefs: { ...paris, calendarDisplay: noLayers }, view: { view: 'month', date: '2026-10-01' } });
  await page.getByRole('button', { name: /法国学校假期/ }).click();
  const dialog = page.locator('dialog.layer-dialog');
  await dialog.waitFor();
  await dialog.getByRole('checkbox', { name: 'A 区' }).waitFor();
  await dialog.getByText('查找学区与海外地区').click();
  const search = dialog.getByRole('searchbox');
  const listed = () => dialog.locator('.more-locations label.check-line > span').allTextContents();
  await search.fill('paris');
  await expect(listed()).resolves.toEqual(['巴黎']);
  await search.fill('留尼汪');
  await expect(listed()).resolves.toEqual(['留尼汪']);
  await search.fill('zone');
  await expect(listed()).resolves.toEqual([]);
  await expect(dialog.getByText('没有匹配的学区或地区。').isVisible()).resolves.toBe(true);
  await search.fill('');
  const boxes = dialog.locator('.more-locations input[type="checkbox"]');
  for (let index = 0; index < 16; index += 1) {
    await boxes.nth(index).check();
    await expect(dialog.locator('.selected-locations button').count()).resolves.toBe(index + 1);
  }
  await expect(dialog.getByText('最多选择 16 个地区。可先移除一个已选地区。').isVisible()).resolves.toBe(true);
  await expect(boxes.nth(20).isDisabled()).resolves.toBe(true);
  await expect(dialog.getByRole('checkbox', { name: 'A 区' }).isDisabled()).resolves.toBe(true);
  await dialog.locator('.selected-locations button').first().click();
  await expect(dialog.locator('.selected-locations button').count()).resolves.toBe(15);
  await expect.poll(() => boxes.nth(20).isDisabled()).toBe(false);
  expect(errors).toEqual([]);
  await context.close();
});

const showcase: SeedSpec = {
  prefs: { ...paris, timeZone: 'Asia/Shanghai', calendarDisplay: { ...noLayers, lunar: true, china: true, france: true } },
  records: [
    timedEvent('产品评审', '2026-09-29T01:00:00Z', '2026-09-29T02:30:00Z', { location: '三楼会议室', tags: ['工作'] }),
    timedEvent('晨跑', '2026-09-28T22:30:00Z', '2026-09-28T23:15:00Z', { recurrence: { frequency: 'daily', interval: 1, count: 10, until: null } }),
    timedEvent('牙医复诊', '2026-10-01T06:00:00Z', '2026-10-01T07:00:00Z', { priority: 'high' }),
    { kind: 'event', title: '国庆出游', schedule: { kind: 'allDay', startDate: '2026-10-02', endDateExclusive: '2026-10-05' } },
    { kind: 'milestone', title: '结婚纪念日', schedule: { kind: 'date', date: '2026-10-08' } },
    { kind: 'task', title: '提交季度报告', schedule: { kind: 'date', date: '2026-09-30' }, priority: 'high' },
    { kind: 'task', title: '预订火车票', schedule: { kind: 'date', date: '2026-10-01' } },
    { kind: 'task', title: '整理相册', schedule: { kind: 'none' } },
    { kind: 'task', title: '续签护照', schedule: { kind: 'date', date: '2026-10-20' } },
    { kind: 'note', title: '旅行清单', schedule: { kind: 'none' }, body: '身份证、充电器、雨伞', tags: ['旅行'] },
    { kind: 'note', title: '读书笔记', schedule: { kind: 'none' }, body: '《置身事内》第三章' },
  ],
};

test('screenshots and accessibility of month, week, agenda and today: wide and narrow, light and dark', async () => {
  for (const [size, viewport] of [
    ['wide', { width: 1280, height: 820 }],
    ['narrow', { width: 390, height: 844 }],
  ] as const) {
    for (const colorScheme of ['light', 'dark'] as const) {
      const { page, context, errors } = await openSeeded(browser, site, { ...showcase, view: { view: 'month', date: '2026-10-01' } }, { viewport, colorScheme, hash: '#/today' });
      await page.waitForFunction((theme) => document.documentElement.dataset.theme === theme, colorScheme);
      await page.locator('.today-page .record-row').first().waitFor();
      await expect(page.locator('.today-page .agenda-section .record-row').count()).resolves.toBeGreaterThan(0);
      expect(await seriousFindings(page), `today ${size} ${colorScheme}`).toEqual([]);
      await screenshot(page, `today-${size}-${colorScheme}`);
      await page.evaluate(() => (window.location.hash = '#/calendar'));
      for (const [view, label] of [
        ['month', '月'],
        ['week', '周'],
        ['agenda', '日程列表'],
      ] as const) {
        await page.getByRole('group', { name: '日历', exact: true }).getByRole('button', { name: label, exact: true }).click();
        await page.waitForSelector(view === 'agenda' ? '.date-jump' : view === 'week' ? '.week-grid' : '.calendar-month-page .calendar-grid');
        expect(await seriousFindings(page), `${view} ${size} ${colorScheme}`).toEqual([]);
        await screenshot(page, `calendar-${view}-${size}-${colorScheme}`);
      }
      await page.getByRole('button', { name: '月', exact: true }).click();
      await cell(page, '2026-10-01').locator('.month-day-button').click();
      await page.locator('dialog.month-day-dialog').waitFor();
      expect(await seriousFindings(page), `day dialog ${size} ${colorScheme}`).toEqual([]);
      await screenshot(page, `calendar-day-dialog-${size}-${colorScheme}`);
      expect(errors).toEqual([]);
      await context.close();
    }
  }
}, 300_000);
