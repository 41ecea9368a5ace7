// The record editor, quick capture, record detail and the list routes in Chromium.
import { cp, mkdtemp, rename, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import type { Record } from '../src/record';
import { buildModulePage } from './build-module-page.mjs';
import { builtPageDir, launchChromium, servePage } from './browser';
import { narrow, openShell, reachShell, screenshot, seriousFindings, wide } from './shellPage';
import type * as ControllerModule from '../src/app/controller/appController';

let browser: Browser;
let server: Awaited<ReturnType<typeof serveWithHarness>>;

beforeAll(async () => {
  server = await serveWithHarness();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await server?.close();
});

/** The built page and a harness page of the controller at /harness.html on one origin, for seeding. */
async function serveWithHarness(): Promise<{ url: string; close: () => Promise<void> }> {
  const dir = await mkdtemp(join(tmpdir(), 'tessavorin-records-'));
  await buildModulePage(dir, { controller: 'src/app/controller/appController.ts' });
  await rename(join(dir, 'index.html'), join(dir, 'harness.html'));
  await cp(builtPageDir(), dir, { recursive: true });
  const served = await servePage(dir);
  return { url: served.url, close: async () => { await served.close(); await rm(dir, { recursive: true, force: true }); } };
}

function note(n: number, changes: { [member: string]: unknown } = {}) {
  const stamp = new Date(Date.UTC(2026, 0, 1, 0, 0, n)).toISOString();
  return {
    schemaVersion: 1, id: `20000000-0000-4000-8000-${String(n).padStart(12, '0')}`, kind: 'note', title: `笔记 ${n}`, body: '', status: 'active', priority: 'normal',
    tags: [], links: [], schedule: { kind: 'none' }, recurrence: null, location: '', google: { enabled: false, includeBody: false, includeLocation: false },
    reminderMinutes: null, reminderChannel: 'local', deletedAt: null, createdAt: stamp, updatedAt: stamp, ...changes,
  };
}

/** Saves the records through a controller of the harness page, in the local workspace. */
async function seed(page: Page, url: string, records: object[]): Promise<void> {
  await page.goto(`${url}/harness.html`);
  await page.waitForFunction(() => 'harness' in window);
  await page.evaluate(async (items) => {
    const w = window as unknown as { harness: { controller: typeof ControllerModule } };
    const app = new w.harness.controller.AppController();
    await app.start();
    if (app.getSnapshot().accountEntry !== null) await app.useGuest();
    for (const item of items) await app.repo.save(item);
  }, records);
}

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
  await dialog.getByRole('button', { name: '保存', exact: true }).click();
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
  // A deleted record offers restore only, with its deletion time; restored, the other actions return.
  const actions = () => detail.locator('.dialog-actions button').allTextContents();
  await expect(actions()).resolves.toEqual(['恢复']);
  await expect(detail.getByText(/^删除于 /).count()).resolves.toBe(1);
  await detail.getByRole('button', { name: '恢复' }).click();
  await detail.getByRole('button', { name: '编辑' }).waitFor();
  await expect(actions()).resolves.toEqual(['删除', '归档', '编辑']);
  await expect(detail.getByText(/^删除于 /).count()).resolves.toBe(0);
  expect(errors).toEqual([]);
  await context.close();
});

test('lists: 100 rows at a time, the query resets the limit, folded and unordered terms, open tasks, and the trash ignores filters', async () => {
  const context = await browser.newContext({ viewport: wide, serviceWorkers: 'block' });
  const page = await context.newPage();
  const notes = Array.from({ length: 250 }, (_, index) => note(index + 1));
  notes[0] = note(1, { body: '一杯 cafe noir', tags: ['咖啡'] });
  notes[1] = note(2, { title: 'CAFÉ 菜单' });
  const extra = [
    note(300, { kind: 'task', title: '未完成的待办' }),
    note(301, { kind: 'task', title: '已完成的待办', status: 'completed' }),
    note(302, { title: '删除较早', deletedAt: '2026-02-01T00:00:00.000Z', updatedAt: '2026-02-01T00:00:00.000Z' }),
    note(303, { kind: 'task', status: 'archived', title: '删除较晚', deletedAt: '2026-02-02T00:00:00.000Z', updatedAt: '2026-02-02T00:00:00.000Z' }),
  ];
  await seed(page, server.url, [...notes, ...extra]);
  await page.goto(`${server.url}/#/notes`);
  await reachShell(page);
  const rows = page.locator('.record-list .record-row');
  await page.getByTestId('record-count').waitFor();
  await expect(page.getByTestId('record-count').textContent()).resolves.toBe('250 条记录');
  await expect(rows.count()).resolves.toBe(100);
  const more = page.locator('.load-more');
  await expect(more.textContent()).resolves.toBe('还有 150 项');
  await more.click();
  await more.click();
  await expect(rows.count()).resolves.toBe(250);
  await expect(more.count()).resolves.toBe(0);
  await screenshot(page, 'notes-wide-light');
  expect(await seriousFindings(page)).toEqual([]);

  await page.evaluate(() => (window.location.hash = '#/tasks'));
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '待办');
  await expect(page.locator('.record-list .record-title').allTextContents()).resolves.toEqual(['未完成的待办']);

  await page.evaluate(() => (window.location.hash = '#/search'));
  const search = page.locator('#record-search');
  await search.waitFor();
  await expect(page.getByTestId('record-count').textContent()).resolves.toBe('找到 252 条记录');
  await more.click();
  await expect(rows.count()).resolves.toBe(200);
  await search.fill('笔记');
  await expect(rows.count()).resolves.toBe(100);
  await search.fill('café');
  await expect(page.locator('.record-list .record-title').allTextContents()).resolves.toEqual(['CAFÉ 菜单', '笔记 1']);
  await search.fill('noir 一杯');
  await expect(page.locator('.record-list .record-title').allTextContents()).resolves.toEqual(['笔记 1']);
  await search.press('Escape');
  await expect(search.inputValue()).resolves.toBe('');
  await page.getByLabel('标签').selectOption('咖啡');
  await page.getByLabel('类型').selectOption('task');
  await expect(rows.count()).resolves.toBe(0);
  await screenshot(page, 'search-empty-wide-light');
  expect(await seriousFindings(page)).toEqual([]);

  await page.evaluate(() => (window.location.hash = '#/trash'));
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '回收站');
  await expect(page.locator('.record-list .record-title').allTextContents()).resolves.toEqual(['删除较晚', '删除较早']);
  await context.close();
});

test('quick capture fills the date and time of a clear sentence and flags an unclear time', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/search`);
  await newEvent(page);
  const dialog = editor(page);
  // Both sections show their own chevron only, not the browser's triangle.
  const summaries = dialog.locator('details.disclosure > summary');
  await expect(summaries.evaluateAll((items) => items.map((item) => item.textContent?.trim()))).resolves.toEqual(['一句话 / 粘贴邮件', '更多选项']);
  await expect(summaries.evaluateAll((items) => items.map((item) => getComputedStyle(item).display === 'list-item'))).resolves.toEqual([false, false]);
  await dialog.getByText('一句话 / 粘贴邮件').click();
  const source = dialog.getByLabel('输入原文');
  await source.fill('明天下午三点一刻开会');
  await dialog.getByRole('button', { name: '提取候选' }).click();
  // The quarter hour is not read as 15:01: the time is withheld with a reason to check.
  await expect(dialog.locator('.capture-issues li').count()).resolves.toBeGreaterThan(0);
  await expect(dialog.getByTestId('capture-when').textContent()).resolves.toBe('无确定日期：将作为无日期笔记，之后可在编辑器补充。');
  await expect(dialog.getByRole('button', { name: '确认并填入编辑器' }).isDisabled()).resolves.toBe(true);
  await expect(dialog.getByRole('button', { name: '保存', exact: true }).isDisabled()).resolves.toBe(true);

  await source.fill('明天下午3点开会');
  await dialog.getByRole('button', { name: '提取候选' }).click();
  const when = (await dialog.getByTestId('capture-when').textContent()) ?? '';
  expect(when).toMatch(/^\d{4}-\d{2}-\d{2} 15:00$/);
  await screenshot(page, 'capture-wide-light');
  expect(await seriousFindings(page)).toEqual([]);
  await dialog.getByRole('button', { name: '确认并填入编辑器' }).click();
  const date = when.slice(0, 10);
  await expect(dialog.locator('input[name="title"]').inputValue()).resolves.toBe('开会');
  await expect(dialog.locator('input[name="start"]').inputValue()).resolves.toBe(`${date}T15:00`);
  await expect(dialog.locator('input[name="end"]').inputValue()).resolves.toBe(`${date}T16:00`);
  await expect(dialog.getByRole('button', { name: '保存', exact: true }).isDisabled()).resolves.toBe(false);
  expect(errors).toEqual([]);
  await context.close();
});

test('a reload in the middle of an edit offers the draft on the shelf, and resuming it keeps the text', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/notes`);
  await page.locator('.sidebar-create').click();
  const dialog = editor(page);
  await dialog.locator('input[name="title"]').fill('写了一半的备忘');
  await dialog.locator('.draft-status[data-status="saved"]').waitFor();
  page.on('dialog', (prompt) => void prompt.accept());
  await page.reload();
  await reachShell(page);
  const shelf = page.locator('.draft-shelf');
  await shelf.waitFor();
  await expect(shelf.locator('.draft-title').allTextContents()).resolves.toContain('写了一半的备忘');
  await shelf.locator('summary').click();
  await shelf.getByRole('button', { name: '继续编辑' }).first().click();
  await expect(editor(page).locator('input[name="title"]').inputValue()).resolves.toBe('写了一半的备忘');
  await context.close();
});

test('another page changes the record: saving shows the newer-record banner, and the copy is saved beside it', async () => {
  const first = await openShell(browser, `${server.url}/#/search`);
  await newEvent(first.page);
  await editor(first.page).locator('input[name="title"]').fill('共同编辑');
  await editor(first.page).getByRole('button', { name: '保存', exact: true }).click();
  await editor(first.page).waitFor({ state: 'detached' });
  await first.page.locator('#record-search').fill('共同编辑');
  await first.page.locator('.record-open').first().click();
  await first.page.getByRole('button', { name: '编辑', exact: true }).click();
  await editor(first.page).locator('input[name="title"]').fill('共同编辑 A');

  const second = await first.context.newPage();
  await second.goto(`${server.url}/#/search`);
  await reachShell(second);
  await second.locator('#record-search').fill('共同编辑');
  await second.locator('.record-open').first().click();
  await second.getByRole('button', { name: '编辑', exact: true }).click();
  await editor(second).locator('input[name="title"]').fill('共同编辑 B');
  await editor(second).getByRole('button', { name: '保存', exact: true }).click();
  await editor(second).waitFor({ state: 'detached' });

  const dialog = editor(first.page);
  await dialog.getByRole('button', { name: '保存', exact: true }).click();
  await expect(dialog.getByRole('alert').first().textContent()).resolves.toContain('这条记录已在其他地方修改。');
  await dialog.getByRole('button', { name: '另存为新记录' }).first().click();
  await dialog.waitFor({ state: 'detached' });
  await first.page.locator('#record-search').fill('共同编辑');
  await expect(first.page.locator('.record-title').allTextContents()).resolves.toEqual(expect.arrayContaining(['共同编辑 A', '共同编辑 B']));
  await first.context.close();
});

test('detail: archiving then unarchiving a completed task leaves it active', async () => {
  const context = await browser.newContext({ viewport: wide, serviceWorkers: 'block' });
  const page = await context.newPage();
  const task = note(400, { kind: 'task', status: 'completed', title: '交报告', tags: ['工作'], body: '第一行\n第二行', links: ['https://example.com/report'] });
  await seed(page, server.url, [task]);
  await page.goto(`${server.url}/#/search`);
  await reachShell(page);
  await page.locator('#record-search').fill('交报告');
  await page.locator('.record-open').first().click();
  const detail = page.getByRole('dialog', { name: '待办' });
  await detail.getByRole('button', { name: '归档' }).click();
  await detail.waitFor({ state: 'detached' });
  await page.getByLabel('状态').selectOption('archived');
  await page.locator('.record-open').first().click();
  await detail.getByRole('button', { name: '取消归档' }).click();
  await detail.waitFor({ state: 'detached' });
  await page.evaluate(() => (window.location.hash = '#/tasks'));
  await page.waitForFunction(() => document.querySelector('main h1')?.textContent === '待办');
  await page.getByLabel('状态').selectOption('active');
  await page.locator('.record-title', { hasText: '交报告' }).waitFor();
  await context.close();
});

test('screenshots and accessibility checks of the list, detail and editor: wide and narrow, light and dark', { timeout: 240_000 }, async () => {
  const task = note(400, { kind: 'task', title: '交报告', tags: ['工作'], body: '第一行\n第二行', links: ['https://example.com/report'] });
  for (const scheme of ['light', 'dark'] as const) {
    for (const [size, viewport] of [['wide', wide], ['narrow', narrow]] as const) {
      const shellContext = await browser.newContext({ viewport, colorScheme: scheme, serviceWorkers: 'block' });
      const shellPage = await shellContext.newPage();
      await seed(shellPage, server.url, [task]);
      await shellPage.goto(`${server.url}/#/search`);
      await reachShell(shellPage);
      const shell = { page: shellPage, context: shellContext };
      await shell.page.locator('#record-search').fill('交报告');
      await shell.page.locator('.record-open').first().click();
      await shell.page.getByRole('dialog', { name: '待办' }).waitFor();
      await screenshot(shell.page, `detail-${size}-${scheme}`);
      expect(await seriousFindings(shell.page), `detail ${size} ${scheme}`).toEqual([]);
      await shell.page.keyboard.press('Escape');
      await shell.page.getByRole('dialog', { name: '待办' }).waitFor({ state: 'detached' });
      await screenshot(shell.page, `search-${size}-${scheme}`);
      expect(await seriousFindings(shell.page), `search ${size} ${scheme}`).toEqual([]);
      await shell.page.evaluate(() => (window.location.hash = '#/tasks'));
      await shell.page.locator('.mobile-create, .sidebar-create').filter({ visible: true }).first().click();
      await editor(shell.page).waitFor();
      await screenshot(shell.page, `editor-${size}-${scheme}`);
      expect(await seriousFindings(shell.page), `editor ${size} ${scheme}`).toEqual([]);
      await shell.context.close();
    }
  }
});

/** The stored records, read through a controller of the harness page in a page of its own. */
async function storedRecords(context: BrowserContext, url: string): Promise<Record[]> {
  const page = await context.newPage();
  await page.goto(`${url}/harness.html`);
  await page.waitForFunction(() => 'harness' in window);
  const records = await page.evaluate(async () => {
    const w = window as unknown as { harness: { controller: typeof ControllerModule } };
    const app = new w.harness.controller.AppController();
    await app.start();
    return JSON.parse(JSON.stringify(app.getSnapshot().records)) as unknown[];
  });
  await page.close();
  return records as Record[];
}

async function saveEditor(page: Page): Promise<void> {
  await editor(page).getByRole('button', { name: '保存', exact: true }).click();
  await editor(page).waitFor({ state: 'detached' });
}

test('reminders: one keeps the schema version 1, two raise it to 2, and going back to one keeps 2', async () => {
  const { page, context, errors } = await openShell(browser, `${server.url}/#/search`);
  await newEvent(page);
  const dialog = editor(page);
  await dialog.locator('input[name="title"]').fill('版本提醒');
  for (const label of ['1天前', '2小时前']) await dialog.locator('.reminder-choice', { hasText: label }).locator('input').click();
  await expect(dialog.locator('.reminder-choice.selected').allTextContents()).resolves.toEqual(['1小时前']);
  await saveEditor(page);
  const versions = async () => {
    const found = (await storedRecords(context, server.url)).filter((record) => record.title === '版本提醒');
    expect(found).toHaveLength(1);
    const [record] = found;
    const rules = record.schemaVersion === 2 ? (record.experience.reminders?.rules ?? []) : [];
    return [record.schemaVersion, record.reminderMinutes, rules.map((rule) => (rule.kind === 'relative' ? rule.offsetMinutes : rule.kind))];
  };
  await expect(versions()).resolves.toEqual([1, 60, []]);

  const reopen = async () => {
    await page.locator('#record-search').fill('版本提醒');
    await page.locator('.record-list .record-open').first().click();
    await page.getByRole('dialog', { name: '日程' }).getByRole('button', { name: '编辑', exact: true }).click();
    await editor(page).waitFor();
  };
  await reopen();
  await editor(page).locator('.reminder-choice', { hasText: '2小时前' }).locator('input').click();
  await saveEditor(page);
  await expect(versions()).resolves.toEqual([2, null, [-120, -60]]);

  await reopen();
  await expect(editor(page).locator('.reminder-choice.selected').allTextContents()).resolves.toEqual(['2小时前', '1小时前']);
  await editor(page).locator('.reminder-choice', { hasText: '2小时前' }).locator('input').click();
  await saveEditor(page);
  await expect(versions()).resolves.toEqual([2, null, [-60]]);
  expect(errors).toEqual([]);
  await context.close();
});

test('a date-only milestone on the Google channel with two reminders is refused, and one reminder saves', async () => {
  const { page, context } = await openShell(browser, `${server.url}/#/search`);
  await newEvent(page);
  const dialog = editor(page);
  await dialog.getByRole('button', { name: '重要日期' }).click();
  await dialog.locator('input[name="title"]').fill('发布日');
  await dialog.locator('select[name="mode"]').selectOption('date');
  await dialog.locator('input[name="date"]').fill('2026-03-10');
  await dialog.getByRole('button', { name: '其他时间' }).click();
  for (const value of ['1440', '60']) {
    await dialog.getByLabel('提前分钟数').fill(value);
    await dialog.getByRole('button', { name: '添加提醒' }).click();
  }
  await expect(dialog.locator('.reminder-choice.selected').allTextContents()).resolves.toEqual(['1天前', '1小时前']);
  // Without an account the switch and the channel are still offered: they take effect once one is linked.
  await dialog.locator('input[name="google"]').check();
  await dialog.locator('select[name="reminderChannel"]').selectOption('google');
  await expect(dialog.locator('.warning-text').textContent()).resolves.toBe('全天和仅日期日程的多次提醒，请选择本机提醒，以当天09:00为基准。');
  await dialog.getByRole('button', { name: '保存', exact: true }).click();
  const refusal = dialog.locator('.error-banner[role=alert]');
  await refusal.waitFor();
  await expect(refusal.textContent()).resolves.toBe('全天和仅日期日程的多次提醒，请选择本机提醒，以当天09:00为基准。');
  await refusal.scrollIntoViewIfNeeded();
  await screenshot(page, 'editor-google-date-refused-wide-light');
  expect(await seriousFindings(page)).toEqual([]);
  await expect(storedRecords(context, server.url)).resolves.toEqual([]);

  await dialog.locator('.reminder-choice', { hasText: '1天前' }).locator('input').click();
  await saveEditor(page);
  const [stored] = await storedRecords(context, server.url);
  expect([stored.kind, stored.schedule, stored.reminderChannel, stored.reminderMinutes]).toEqual(['milestone', { kind: 'date', date: '2026-03-10' }, 'google', 60]);
  await context.close();
});

/** A page in Shanghai whose clock stands at `instant`. */
async function openAt(instant: string): Promise<{ page: Page; context: BrowserContext }> {
  const context = await browser.newContext({ viewport: wide, timezoneId: 'Asia/Shanghai', serviceWorkers: 'block' });
  await context.clock.setFixedTime(new Date(instant));
  const page = await context.newPage();
  return { page, context };
}

const dailySeries = note(500, {
  kind: 'event', title: '晨跑', schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Asia/Shanghai' },
  recurrence: { frequency: 'daily', interval: 1, count: 10, until: null },
});

test('a series opened from its third occurrence shows it, and editing "this and following" splits it into 2 and 8', async () => {
  const { page, context } = await openAt('2026-03-04T04:00:00Z');
  await seed(page, server.url, [dailySeries]);
  await page.goto(`${server.url}/#/today`);
  await reachShell(page);
  await page.locator('.today-page .agenda-section .record-open', { hasText: '晨跑' }).click();
  const detail = page.getByRole('dialog', { name: '日程' });
  const shown = await detail.getByTestId('detail-schedule').textContent();
  expect(shown).toMatch(/^2026年3月4日.*9:00.*2026年3月4日.*10:00$/);
  await detail.getByRole('button', { name: '编辑', exact: true }).click();
  await page.getByRole('dialog', { name: '修改哪些重复日程？' }).getByRole('button', { name: '这次及以后' }).click();
  const dialog = editor(page);
  await expect(dialog.locator('input[name="start"]').inputValue()).resolves.toBe('2026-03-04T09:00');
  await dialog.locator('input[name="title"]').fill('晨跑（新路线）');
  await saveEditor(page);

  const stored = (await storedRecords(context, server.url)).sort((a, b) => a.schedule.kind === 'timed' && b.schedule.kind === 'timed' ? a.schedule.start.localeCompare(b.schedule.start) : 0);
  expect(stored.map((record) => [record.title, record.schedule.kind === 'timed' && record.schedule.start, record.recurrence?.count])).toEqual([
    ['晨跑', '2026-03-02T01:00:00Z', 2],
    ['晨跑（新路线）', '2026-03-04T01:00:00Z', 8],
  ]);
  await context.close();
});

test('deleting from the detail offers an undo in the toast that restores the record', async () => {
  const context = await browser.newContext({ viewport: wide, serviceWorkers: 'block' });
  const page = await context.newPage();
  await seed(page, server.url, [note(600, { title: '可撤销的笔记' })]);
  await page.goto(`${server.url}/#/search`);
  await reachShell(page);
  await page.locator('#record-search').fill('可撤销');
  await page.locator('.record-list .record-open').first().click();
  const detail = page.getByRole('dialog', { name: '备忘录' });
  await detail.getByRole('button', { name: '删除' }).click();
  await page.getByRole('dialog', { name: '移到回收站？' }).getByRole('button', { name: '删除' }).click();
  await detail.waitFor({ state: 'detached' });
  await expect(page.locator('.record-list .record-title').count()).resolves.toBe(0);
  await page.getByRole('button', { name: '撤销' }).click();
  await page.locator('.record-list .record-title', { hasText: '可撤销的笔记' }).waitFor();
  const [stored] = await storedRecords(context, server.url);
  expect([stored.title, stored.deletedAt]).toEqual(['可撤销的笔记', null]);
  await context.close();
});

/** A timed event on the Google switch whose kept reminder rules the picker cannot show. */
function eventWithKeptRules(n: number, title: string, rules: object[]) {
  return note(n, {
    schemaVersion: 2, kind: 'event', title, schedule: { kind: 'timed', start: '2026-03-10T01:00:00Z', end: '2026-03-10T02:00:00Z', timeZone: 'Asia/Shanghai' },
    google: { enabled: true, includeBody: false, includeLocation: false },
    experience: { reminders: { channel: 'local', rules }, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] },
  });
}

function keptRule(n: number, changes: object = {}) {
  return {
    id: `30000000-0000-4000-8000-${String(n).padStart(12, '0')}`, generation: 1, kind: 'relative', offsetMinutes: -30, dateTime: '08:00',
    timeZone: 'Asia/Shanghai', ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat: null, ...changes,
  };
}

test('kept reminder rules: the Google channel is offered when Google takes them, otherwise the form says why', async () => {
  const context = await browser.newContext({ viewport: wide, serviceWorkers: 'block' });
  const page = await context.newPage();
  await seed(page, server.url, [
    eventWithKeptRules(700, '保留提醒可同步', [keptRule(1)]),
    eventWithKeptRules(701, '保留提醒仅本机', [keptRule(2, { repeat: { everyMinutes: 5, count: 3 } })]),
  ]);
  await page.goto(`${server.url}/#/search`);
  await reachShell(page);
  const open = async (title: string) => {
    await page.locator('#record-search').fill(title);
    await page.locator('.record-list .record-open').first().click();
    await page.getByRole('dialog', { name: '日程' }).getByRole('button', { name: '编辑', exact: true }).click();
    await editor(page).waitFor();
  };
  const channel = editor(page).locator('select[name="reminderChannel"]');
  const options = () => channel.locator('option').allTextContents();
  const reason = () => editor(page).locator('.editor-reminder-fields .field small').allTextContents();

  await open('保留提醒可同步');
  await expect(options()).resolves.toEqual(['本机提醒', 'Google 日历提醒']);
  await expect(reason()).resolves.toEqual([]);
  await editor(page).getByRole('button', { name: '取消' }).click();
  await editor(page).waitFor({ state: 'detached' });

  await open('保留提醒仅本机');
  await expect(options()).resolves.toEqual(['本机提醒']);
  await expect(reason()).resolves.toEqual(['保留的提醒只能用本机提醒，因为 Google 日历不接受：重复响铃的提醒。']);
  await editor(page).locator('select[name="mode"]').selectOption('allDay');
  await expect(reason()).resolves.toEqual(['保留的提醒只能用本机提醒，因为 Google 日历不接受：重复响铃的提醒；全天或仅日期日程上的这些提醒。']);
  // The editor's sections show their own chevron only, not the browser's triangle.
  const markers = await editor(page).locator('details.disclosure > summary').evaluateAll((summaries) => summaries.map((summary) => getComputedStyle(summary).display === 'list-item'));
  expect(markers).toEqual([false]);
  await channel.evaluate((select) => select.scrollIntoView({ block: 'center' }));
  await screenshot(page, 'editor-kept-reminders-wide-light');
  expect(await seriousFindings(page)).toEqual([]);
  await context.close();
});
