// iCalendar: the import preview of 10,000 VEVENTs (in several zones, a range keeping the
// records within the preview's limit) against ICAL.parse of the same text alone; and the
// export of 10,000 records, a tenth of them recurring, in 20 zones. The summary after the run
// gives the preview's time as a multiple of the parse alone.
import ICAL from '../../web/node_modules/ical.js/dist/ical.js';
import { afterAll, bench, describe } from 'vitest';
import { exportIcs } from '../../web/src/transfer/exportIcs';
import { previewIcsImport } from '../../web/src/transfer/previewIcsImport';

const ZONES = [
  'Europe/Paris', 'America/New_York', 'Asia/Shanghai', 'America/Santiago', 'Australia/Sydney', 'Europe/London', 'Asia/Tokyo',
  'America/Los_Angeles', 'Europe/Berlin', 'America/Sao_Paulo', 'Africa/Cairo', 'Asia/Kolkata', 'Pacific/Auckland', 'Europe/Moscow',
  'America/Chicago', 'Asia/Tehran', 'America/Havana', 'Australia/Lord_Howe', 'Europe/Dublin', 'UTC',
];

function day(index: number): string {
  return new Date(Date.UTC(2026, 0, 1) + (index % 700) * 86_400_000).toISOString().slice(0, 10).replaceAll('-', '');
}

const lines = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//bench//EN'];
for (let index = 0; index < 10_000; index += 1) {
  const zone = ZONES[index % 5];
  lines.push('BEGIN:VEVENT', `UID:e${index}`, `SUMMARY:事件 ${index}`, `DTSTART;TZID=${zone}:${day(index)}T093000`,
    `DTEND;TZID=${zone}:${day(index)}T103000`, 'END:VEVENT');
}
lines.push('END:VCALENDAR', '');
const TEXT = lines.join('\r\n');
const OPTIONS = { timeZone: 'Asia/Shanghai', startDate: '2026-01-01', endDateExclusive: '2026-07-01' };

function record(index: number) {
  const start = new Date(Date.UTC(2026, 0, 1, 1 + (index % 12)) + (index % 700) * 86_400_000);
  const text = (date: Date) => date.toISOString().replace('.000Z', 'Z');
  return {
    schemaVersion: 1, id: `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`, kind: 'event', title: `记录 ${index}`,
    body: index % 3 === 0 ? '正文；带标点，和换行\n第二行' : '', status: 'active', priority: 'normal', tags: [], links: [],
    schedule: { kind: 'timed', start: text(start), end: text(new Date(start.getTime() + 3_600_000)), timeZone: ZONES[index % 20] },
    recurrence: index % 10 === 0 ? { frequency: 'weekly', interval: 1, count: 10, until: null } : null, location: '',
    google: { enabled: true, includeBody: false, includeLocation: false }, reminderMinutes: null, reminderChannel: 'local',
    deletedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z',
  };
}
const RECORDS = Array.from({ length: 10_000 }, (_, index) => record(index));

async function timed(run: () => unknown | Promise<unknown>): Promise<number> {
  await run();
  const started = performance.now();
  await run();
  return performance.now() - started;
}

describe('iCalendar, 10,000 events', () => {
  bench('previewIcsImport', async () => {
    await previewIcsImport(TEXT, OPTIONS);
  }, { iterations: 3, time: 0 });
  bench('ICAL.parse alone', () => {
    ICAL.parse(TEXT);
  }, { iterations: 3, time: 0 });
  bench('exportIcs (a tenth recurring, 20 zones)', async () => {
    await exportIcs(RECORDS, { exportedAt: '2026-06-01T00:00:00Z' });
  }, { iterations: 3, time: 0 });
});

afterAll(async () => {
  const preview = await timed(() => previewIcsImport(TEXT, OPTIONS));
  const parse = await timed(() => ICAL.parse(TEXT));
  const exported = await timed(() => exportIcs(RECORDS, { exportedAt: '2026-06-01T00:00:00Z' }));
  console.log(['', 'iCalendar, 10,000 events',
    `preview ${preview.toFixed(0)} ms, ICAL.parse ${parse.toFixed(0)} ms (${(preview / parse).toFixed(1)}x); export ${exported.toFixed(0)} ms`].join('\n'));
}, 300_000);
