// Lossless iCalendar at its limits: 200 weekly series in ten zones with five exceptions each
// (1,200 VEVENTs), written by exportIcsV3 and read back by previewIcsImportV3, both with the
// embedded records (restored after the comparison) and without them (read as plain series).
import { afterAll, bench, describe } from 'vitest';
import { addDays } from '../../web/src/time/dateArithmetic';
import { resolveLocalDateTime } from '../../web/src/time/localDateTime';
import { exportIcsV3 } from '../../web/src/transfer/exportIcsV3';
import { previewIcsImportV3 } from '../../web/src/transfer/previewIcsImportV3';

const ZONES = [
  'Europe/Paris', 'America/New_York', 'Asia/Shanghai', 'America/Santiago', 'Australia/Sydney', 'Europe/London', 'Asia/Tokyo',
  'America/Los_Angeles', 'Asia/Kolkata', 'Pacific/Auckland',
];

function instant(milliseconds: number): string {
  return new Date(milliseconds).toISOString().replace('.000Z', 'Z');
}

function record(index: number) {
  const zone = ZONES[index % ZONES.length];
  const firstDate = `2026-01-${String(5 + (index % 7)).padStart(2, '0')}`;
  const time = `${String(8 + (index % 10)).padStart(2, '0')}:30:00`;
  const weekStart = (week: number) => Date.parse(resolveLocalDateTime(`${addDays(firstDate, 7 * week)}T${time}`, zone, 'earlier'));
  const start = weekStart(0);
  const at = (week: number) => ({ kind: 'instant', instant: instant(weekStart(week)), timeZone: zone });
  return {
    schemaVersion: 3, id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`, kind: 'event', title: `系列 ${index}`,
    body: index % 3 === 0 ? '正文；带标点，和换行\n第二行' : '', status: 'active', priority: 'normal', tags: [], links: [],
    schedule: { kind: 'timed', start: instant(start), end: instant(start + 3_600_000), timeZone: zone },
    recurrence: {
      kind: 'rfc5545', rules: ['RRULE:FREQ=WEEKLY;COUNT=30'],
      exceptions: [
        { originalStart: at(2), status: 'cancelled' }, { originalStart: at(5), status: 'cancelled' },
        { originalStart: at(8), status: 'modified', patch: { title: `改 ${index}` } },
        { originalStart: at(11), status: 'modified', patch: { location: '线上' } },
        { originalStart: at(14), status: 'modified', patch: { schedule: { kind: 'timed', start: instant(weekStart(14) + 7_200_000), end: instant(weekStart(14) + 10_800_000), timeZone: zone } } },
      ],
    },
    location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null, reminderChannel: 'local',
    deletedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
    experience: { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] },
  };
}

const RECORDS = Array.from({ length: 200 }, (_, index) => record(index));
const OPTIONS = { exportedAt: '2026-06-01T00:00:00Z' };
const TEXT = await exportIcsV3(RECORDS, OPTIONS);
const PLAIN = TEXT.replace(/X-TESSAVORIN-RECORD-V3:[^\r]*\r\n(?: [^\r]*\r\n)*/g, '');
let next = 0;
const PLAIN_OPTIONS = { now: '2026-06-01T00:00:00Z', id: () => `10000000-0000-4000-8000-${String((next += 1)).padStart(12, '0')}` };

async function timed(run: () => Promise<unknown>): Promise<number> {
  await run();
  const started = performance.now();
  await run();
  return performance.now() - started;
}

describe('lossless iCalendar, 200 series and 1,200 events', () => {
  bench('exportIcsV3', async () => {
    await exportIcsV3(RECORDS, OPTIONS);
  }, { iterations: 3, time: 0 });
  bench('previewIcsImportV3 with the embedded records', async () => {
    await previewIcsImportV3(TEXT);
  }, { iterations: 3, time: 0 });
  bench('previewIcsImportV3 of plain series', async () => {
    await previewIcsImportV3(PLAIN, PLAIN_OPTIONS);
  }, { iterations: 3, time: 0 });
});

afterAll(async () => {
  const written = await timed(() => exportIcsV3(RECORDS, OPTIONS));
  const restored = await timed(() => previewIcsImportV3(TEXT));
  const plain = await timed(() => previewIcsImportV3(PLAIN, PLAIN_OPTIONS));
  const check = await previewIcsImportV3(TEXT);
  console.log(['', 'Lossless iCalendar, 200 series, 1,200 events',
    `export ${written.toFixed(0)} ms (${(TEXT.length / 1024).toFixed(0)} KiB); import ${restored.toFixed(0)} ms with the records `
      + `(${check.records.length} restored, ${check.unsupported.length} unsupported), ${plain.toFixed(0)} ms as plain series`].join('\n'));
}, 300_000);
