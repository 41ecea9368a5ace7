// The widget's work on the page: one snapshot over a 10,000-record workspace (single events,
// tasks and milestones over two years, a tenth weekly or daily series, five zones), and the
// Google mirror event index over 10,000 entities (singles and weekly masters with moved and
// cancelled instances): building it, a first range and a range already cached.
import { bench, describe } from 'vitest';
import { googleMirrorIndex } from '../../web/src/account/googleMirrorIndex';
import type { GoogleMirrorEntity, GoogleMirrorView } from '../../web/src/account/googleMirrorView';
import { dayAnnotations } from '../../web/src/layers/dayAnnotations';
import { noHolidayPackage } from '../../web/src/layers/holidayEntry';
import { validateRecord, type Record } from '../../web/src/record';
import { buildWidgetSnapshot } from '../../web/src/widget/buildWidgetSnapshot';

const NOW = Date.parse('2026-03-10T04:00:00Z');
const zones = ['Asia/Shanghai', 'Europe/Paris', 'America/New_York', 'UTC', 'Australia/Sydney'];
const prefs = {
  timeZone: 'Asia/Shanghai',
  formatLocale: 'zh-CN',
  hourCycle: 'h23' as const,
  weekStartsOn: 1 as const,
  calendarDisplay: { lunar: true, china: true, france: false, chinaWorkdays: true, franceRegion: 'metropole' as const },
};

const uuid = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;

function workspaceRecord(index: number): Record {
  const day = new Date(Date.parse('2025-09-01T00:00:00Z') + (index % 730) * 86_400_000).toISOString().slice(0, 10);
  const zone = zones[index % zones.length] as string;
  const start = `${day}T0${index % 10}:00:00Z`;
  const end = `${day}T0${index % 10}:45:00Z`;
  const common = {
    schemaVersion: 1, id: uuid(index), title: `日程 ${index}`, body: '', status: 'active', priority: 'normal', tags: [], links: [],
    location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null, reminderChannel: 'local',
    deletedAt: null, createdAt: '2026-01-01T00:00:00Z', updatedAt: '2026-01-01T00:00:00Z', recurrence: null,
  };
  if (index % 10 === 0) {
    const frequency = index % 20 === 0 ? 'weekly' : 'daily';
    return validateRecord({ ...common, kind: 'event', schedule: { kind: 'timed', start, end, timeZone: zone }, recurrence: { frequency, interval: 1, count: 60, until: null } });
  }
  if (index % 3 === 1) return validateRecord({ ...common, kind: 'task', schedule: { kind: 'date', date: day } });
  if (index % 7 === 2) return validateRecord({ ...common, kind: 'milestone', schedule: { kind: 'allDay', startDate: day, endDateExclusive: day.slice(0, 8) + '28' > day ? `${day.slice(0, 8)}28` : day } });
  return validateRecord({ ...common, kind: 'event', schedule: { kind: 'timed', start, end, timeZone: zone } });
}

function safeRecord(index: number): Record {
  try {
    return workspaceRecord(index);
  } catch {
    return validateRecord({ ...workspaceRecord(index + 1), id: uuid(index) });
  }
}

const records = Array.from({ length: 10_000 }, (_, index) => safeRecord(index));
const layersOf = (date: string, display: typeof prefs.calendarDisplay) => dayAnnotations(date, display, noHolidayPackage);

describe('widget snapshot', () => {
  bench('buildWidgetSnapshot, 10,000 records', () => {
    buildWidgetSnapshot({ state: 'ready', workspaceHash: 'a'.repeat(64), records, google: null, googleActive: false, prefs, showTitles: true, now: NOW, layersOf });
  });
});

function providerEvent(eventId: string, fields: { [member: string]: unknown }) {
  return {
    identity: { eventId, masterId: null, originalStart: null },
    etag: '"1"',
    status: 'confirmed',
    updatedAt: null,
    content: { title: eventId, body: '', location: '', schedule: fields.schedule, recurrence: fields.recurrence ?? [] },
    ...fields.extra as object,
  };
}

function mirrorEntities(): GoogleMirrorEntity[] {
  const entities: GoogleMirrorEntity[] = [];
  const add = (calendarId: string, event: unknown) => entities.push({ entityId: uuid(entities.length + 1), confirmed: { calendarId, linkedRecordId: null, event } });
  for (let master = 0; entities.length < 10_000; master += 1) {
    const calendarId = `calendar-${master % 5}`;
    const day = new Date(Date.parse('2026-01-05T00:00:00Z') + (master % 300) * 86_400_000).toISOString().slice(0, 10);
    const schedule = { kind: 'timed', start: `${day}T01:00:00Z`, end: `${day}T02:00:00Z`, timeZone: zones[master % zones.length] };
    if (master % 4 !== 0) {
      add(calendarId, providerEvent(`single${master}`, { schedule }));
      continue;
    }
    add(calendarId, providerEvent(`series${master}`, { schedule, recurrence: ['RRULE:FREQ=WEEKLY;COUNT=40'] }));
    for (const week of [1, 2]) {
      const original = new Date(Date.parse(`${day}T01:00:00Z`) + week * 7 * 86_400_000).toISOString().replace('.000', '');
      const moved = new Date(Date.parse(original) + 3_600_000).toISOString().replace('.000', '');
      const identity = { eventId: `series${master}_${week}`, masterId: `series${master}`, originalStart: { kind: 'instant', instant: original, timeZone: null } };
      add(
        calendarId,
        week === 1
          ? { identity, etag: '"1"', status: 'cancelled', updatedAt: null, content: null }
          : { identity, etag: '"1"', status: 'confirmed', updatedAt: null, content: { title: '改期', body: '', location: '', schedule: { ...schedule, start: moved, end: new Date(Date.parse(moved) + 3_600_000).toISOString().replace('.000', '') }, recurrence: [] } },
      );
    }
  }
  return entities;
}

const entities = mirrorEntities();
const calendars = ['calendar-0', 'calendar-1', 'calendar-2', 'calendar-3', 'calendar-4'];
const view = (): GoogleMirrorView => ({
  metadata: {
    cursor: 'c',
    statuses: calendars.map((calendarId) => ({ calendarId, state: 'ready', lastSyncedAt: '2026-03-01T00:00:00Z' })),
    calendars: calendars.map((id) => ({ id, name: id })),
  },
  entities,
});
const cachedView = view();
googleMirrorIndex(cachedView, calendars).inRange('2026-02-23', '2027-03-11', 'Asia/Shanghai');

describe('Google mirror index', () => {
  bench('googleMirrorIndex, 10,000 entities, and a first range of 126 days', () => {
    googleMirrorIndex(view(), calendars).inRange('2026-02-23', '2026-06-29', 'Asia/Shanghai');
  });
  bench('inRange on a cache hit', () => {
    googleMirrorIndex(cachedView, calendars).inRange('2026-02-23', '2027-03-11', 'Asia/Shanghai');
  });
});
