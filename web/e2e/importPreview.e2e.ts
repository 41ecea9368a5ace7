// The calendar import's preview worker in Chromium: a large file is read off the page's thread,
// and the time limit answers its code.
import { afterAll, beforeAll, expect, test } from 'vitest';
import type * as ImporterModule from '../src/transfer/runImportPreviewWorker';
import { openModuleHarnessPage } from './moduleHarness';

interface HarnessWindow {
  harness: { importer: typeof ImporterModule };
}

let opened: Awaited<ReturnType<typeof openModuleHarnessPage>>;

beforeAll(async () => {
  opened = await openModuleHarnessPage({ importer: 'src/transfer/runImportPreviewWorker.ts' });
});

afterAll(async () => {
  await opened?.close();
});

/** A calendar of `count` one-hour events on consecutive days, built inside the page. */
const CALENDAR_SOURCE = `(count) => {
  const lines = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//flow//EN'];
  for (let index = 0; index < count; index += 1) {
    const day = new Date(Date.UTC(2026, 0, 1) + (index % 700) * 86400000).toISOString().slice(0, 10).replaceAll('-', '');
    lines.push('BEGIN:VEVENT', 'UID:e' + index, 'SUMMARY:事件 ' + index, 'DTSTART;TZID=Europe/Paris:' + day + 'T093000',
      'DTEND;TZID=Europe/Paris:' + day + 'T103000', 'END:VEVENT');
  }
  lines.push('END:VCALENDAR', '');
  return lines.join('\\r\\n');
}`;

test('a preview of 10,000 events leaves the page responsive', async () => {
  const outcome = await opened.page.evaluate(async (source) => {
    const build = eval(source) as (count: number) => string;
    const text = build(10_000);
    const { runImportPreviewWorker } = (window as unknown as HarnessWindow).harness.importer;
    let ticks = 0;
    const timer = setInterval(() => {
      ticks += 1;
    }, 10);
    // A range keeps the records within the preview's limit of 5000; every event is still read.
    const preview = await runImportPreviewWorker(text, {
      timeZone: 'Asia/Shanghai', untitled: '无标题', startDate: '2026-01-01', endDateExclusive: '2026-07-01',
    });
    clearInterval(timer);
    return { records: preview.records.length, excluded: preview.excluded, first: preview.records[0].schedule, ticks };
  }, CALENDAR_SOURCE);
  expect(outcome.records + outcome.excluded).toBe(10_000);
  expect(outcome.first).toEqual({ kind: 'timed', start: '2026-01-01T08:30:00Z', end: '2026-01-01T09:30:00Z', timeZone: 'Europe/Paris' });
  // Timers kept firing on the page's thread while the worker read the file.
  expect(outcome.ticks).toBeGreaterThan(5);
}, 60_000);

test('the time limit answers ICS_TOO_MANY, a failure its code', async () => {
  const codes = await opened.page.evaluate(async (source) => {
    const build = eval(source) as (count: number) => string;
    const { runImportPreviewWorker } = (window as unknown as HarnessWindow).harness.importer;
    const code = (run: Promise<unknown>) => run.then(() => 'resolved', (error: { code?: string }) => error.code);
    return [
      await code(runImportPreviewWorker(build(2000), { timeZone: 'UTC' }, undefined, 1)),
      await code(runImportPreviewWorker('not a calendar', { timeZone: 'UTC' })),
      await code(runImportPreviewWorker(build(1), { timeZone: 'Mars/Base' })),
    ];
  }, CALENDAR_SOURCE);
  expect(codes).toEqual(['ICS_TOO_MANY', 'ICS_INVALID', 'INVALID_TIME_ZONE']);
}, 60_000);
