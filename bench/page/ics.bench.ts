// iCalendar: the import preview of 10,000 VEVENTs (in several zones of the embedded data, or in
// one zone the file defines; a range keeping the records within the preview's limit) against ICAL.parse of the same text alone; and the
// export of 10,000 records, a tenth of them recurring, in 20 zones. The summary after the run
// gives the preview's time as a multiple of the parse alone, the two timed in alternation.
import ICAL from '../../web/node_modules/ical.js/dist/ical.js';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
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

/** 10,000 one-hour events whose TZIDs cycle through the zones, after the given zone definitions. */
function calendarText(zones: readonly string[], definitions: readonly string[]): string {
  const lines = ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//bench//EN', ...definitions];
  for (let index = 0; index < 10_000; index += 1) {
    const zone = zones[index % zones.length];
    lines.push('BEGIN:VEVENT', `UID:e${index}`, `SUMMARY:事件 ${index}`, `DTSTART;TZID=${zone}:${day(index)}T093000`,
      `DTEND;TZID=${zone}:${day(index)}T103000`, 'END:VEVENT');
  }
  lines.push('END:VCALENDAR', '');
  return lines.join('\r\n');
}

/** A zone defined in the file as other programs write it: two yearly rules. */
const OFFICE_ZONE = [
  'BEGIN:VTIMEZONE', 'TZID:Central European (office)', 'BEGIN:STANDARD', 'TZOFFSETFROM:+0200', 'TZOFFSETTO:+0100',
  'DTSTART:19701025T030000', 'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU', 'END:STANDARD', 'BEGIN:DAYLIGHT', 'TZOFFSETFROM:+0100',
  'TZOFFSETTO:+0200', 'DTSTART:19700329T020000', 'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU', 'END:DAYLIGHT', 'END:VTIMEZONE',
];
/** Zones named by the file and taken from the embedded data. */
const TEXT = calendarText(ZONES.slice(0, 5), []);
/** One zone the file defines. */
const TEXT_DEFINED = calendarText(['Central European (office)'], OFFICE_ZONE);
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

setFlagsFromString('--expose-gc');
/** A full collection, so that no run pays for the garbage of the one before. */
const collect = runInNewContext('gc') as () => void;

/** Wall-clock and processor milliseconds of one run; the processor time is what load does not stretch. */
async function timed(run: () => unknown | Promise<unknown>): Promise<{ wall: number; cpu: number }> {
  collect();
  const cpu = process.cpuUsage();
  const started = performance.now();
  await run();
  const wall = performance.now() - started;
  const used = process.cpuUsage(cpu);
  return { wall, cpu: (used.user + used.system) / 1000 };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Preview and parse timed in alternation, so that a change of the machine's load meets both. */
async function previewAgainstParse(text: string, pairs: number): Promise<string> {
  await previewIcsImport(text, OPTIONS);
  ICAL.parse(text);
  const previews: Array<{ wall: number; cpu: number }> = [];
  const parses: Array<{ wall: number; cpu: number }> = [];
  for (let pair = 0; pair < pairs; pair += 1) {
    previews.push(await timed(() => previewIcsImport(text, OPTIONS)));
    parses.push(await timed(() => ICAL.parse(text)));
  }
  const line = (kind: 'wall' | 'cpu') => {
    const ratio = median(previews.map((preview, index) => preview[kind] / parses[index][kind]));
    const preview = median(previews.map((time) => time[kind]));
    const parse = median(parses.map((time) => time[kind]));
    return `${kind}: preview ${preview.toFixed(0)} ms, ICAL.parse ${parse.toFixed(0)} ms, median ratio ${ratio.toFixed(2)}x`;
  };
  return `${line('wall')}; ${line('cpu')}`;
}

describe('iCalendar, 10,000 events', () => {
  bench('previewIcsImport', async () => {
    await previewIcsImport(TEXT, OPTIONS);
  }, { iterations: 3, time: 0 });
  bench('previewIcsImport, a zone the file defines', async () => {
    await previewIcsImport(TEXT_DEFINED, OPTIONS);
  }, { iterations: 3, time: 0 });
  bench('ICAL.parse alone', () => {
    ICAL.parse(TEXT);
  }, { iterations: 3, time: 0 });
  bench('exportIcs (a tenth recurring, 20 zones)', async () => {
    await exportIcs(RECORDS, { exportedAt: '2026-06-01T00:00:00Z' });
  }, { iterations: 3, time: 0 });
});

afterAll(async () => {
  const named = await previewAgainstParse(TEXT, 9);
  const defined = await previewAgainstParse(TEXT_DEFINED, 9);
  await exportIcs(RECORDS, { exportedAt: '2026-06-01T00:00:00Z' });
  const exported = await timed(() => exportIcs(RECORDS, { exportedAt: '2026-06-01T00:00:00Z' }));
  console.log(['', 'iCalendar, 10,000 events (medians of 9 alternating runs)', `zones from the embedded data: ${named}`,
    `a zone the file defines: ${defined}`,
    `export ${exported.wall.toFixed(0)} ms (processor ${exported.cpu.toFixed(0)} ms)`].join('\n'));
}, 300_000);
