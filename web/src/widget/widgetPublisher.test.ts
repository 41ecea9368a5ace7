import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { defaultPreferences } from '../store/repository/preferences';
import { entity, mirrorView, synced } from '../account/googleMirrorFixtures';
import type { WidgetSnapshot } from './widgetSnapshot';
import { WidgetPublisher, type WidgetPublisherServices, type WidgetSourceData } from './widgetPublisher';
import { testRecord } from './widgetTestInput';

const NOW = Date.parse('2026-03-04T04:00:00Z');
const prefs = { ...defaultPreferences(), timeZone: 'Asia/Shanghai', weekStartsOn: 1 as const };

function source(changes: Partial<WidgetSourceData> = {}): WidgetSourceData {
  return {
    ready: true,
    platform: 'android',
    workspaceId: 'guest',
    records: [testRecord(1, { title: '会议', schedule: { kind: 'allDay', startDate: '2026-03-05', endDateExclusive: '2026-03-06' } })],
    prefs,
    google: null,
    mirror: null,
    ...changes,
  };
}

interface Harness {
  publisher: WidgetPublisher;
  sent: WidgetSnapshot[];
  requests: string[];
  services: WidgetPublisherServices;
  reading: { current: WidgetSourceData };
  clock: { now: number };
}

function harness(start: Partial<WidgetSourceData> = {}, services: Partial<WidgetPublisherServices> = {}): Harness {
  const sent: WidgetSnapshot[] = [];
  const requests: string[] = [];
  const reading = { current: source(start) };
  const clock = { now: NOW };
  const all: WidgetPublisherServices = {
    invoke: async (_command, args) => {
      sent.push(args.request as WidgetSnapshot);
      throw { code: 'PLATFORM_UNAVAILABLE' };
    },
    now: () => clock.now,
    requestGoogle: async (_backend, _token, path) => {
      requests.push(path);
      return { calendars: [{ id: 'new', name: '新', updatedAt: null, error: false, events: [{ id: 'n1', title: '外部', body: '', location: '', schedule: { kind: 'allDay', startDate: '2026-03-06', endDateExclusive: '2026-03-07' } }] }] };
    },
    hash: async () => 'b'.repeat(64),
    titlesShown: () => true,
    layersOf: () => ({ lunar: null, annotations: [] }),
    ...services,
  };
  return { publisher: new WidgetPublisher(() => reading.current, all), sent, requests, services: all, reading, clock };
}

const accepting = (sent: WidgetSnapshot[]) => ({
  invoke: async (_command: string, args: { [member: string]: unknown }) => {
    sent.push(args.request as WidgetSnapshot);
  },
});

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('when it publishes', () => {
  test('ten changes within 500 ms give one publish, 800 ms after the last', async () => {
    const sent: WidgetSnapshot[] = [];
    const { publisher } = harness({}, accepting(sent));
    for (let n = 0; n < 10; n += 1) {
      if (n > 0) await vi.advanceTimersByTimeAsync(50);
      publisher.changed();
    }
    await vi.advanceTimersByTimeAsync(799);
    expect(sent).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    await publisher.flush();
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatchObject({ state: 'ready', workspaceHash: 'b'.repeat(64), items: [{ title: '会议' }] });
  });

  test('on another platform no timer starts and nothing is sent', async () => {
    const { publisher, sent } = harness({ platform: 'windows' });
    publisher.changed();
    expect(vi.getTimerCount()).toBe(0);
    await publisher.flush();
    expect(sent).toHaveLength(0);
  });

  test('an unchanged snapshot is sent once though its generation instant differs; a refused one again', async () => {
    const sent: WidgetSnapshot[] = [];
    const accepted = harness({}, accepting(sent));
    await accepted.publisher.flush();
    accepted.clock.now += 60_000;
    await accepted.publisher.flush();
    expect(sent).toHaveLength(1);
    const refused = harness();
    await refused.publisher.flush();
    await refused.publisher.flush();
    expect(refused.sent).toHaveLength(2);
  });

  test('signed out: a snapshot without items; titles hidden: placeholders', async () => {
    const sent: WidgetSnapshot[] = [];
    const { publisher, reading } = harness({ records: null }, { ...accepting(sent), titlesShown: () => false });
    await publisher.flush();
    reading.current = source();
    await publisher.flush();
    expect(sent.map((snapshot) => [snapshot.state, snapshot.items.map((item) => item.title)])).toEqual([
      ['signedOut', []],
      ['ready', ['日程']],
    ]);
  });

  test('hiding the page publishes at once; the Google selection event drops the kept fallback', async () => {
    const sent: WidgetSnapshot[] = [];
    const target = new EventTarget();
    const page = Object.assign(new EventTarget(), { visibilityState: 'visible' as DocumentVisibilityState });
    const google = { backend: 'https://sync.example', token: 't'.repeat(43) };
    const { publisher, requests } = harness({ google }, accepting(sent));
    publisher.attach(target as Window, page as unknown as Document);
    page.visibilityState = 'hidden';
    page.dispatchEvent(new Event('visibilitychange'));
    await publisher.flush();
    expect(sent).toHaveLength(1);
    expect(requests).toHaveLength(2);
    target.dispatchEvent(new Event('tessavorin-google-sources'));
    await vi.advanceTimersByTimeAsync(800);
    await publisher.flush();
    expect(requests).toHaveLength(4);
  });

  test('a change of workspace during the Google fetch abandons the publish', async () => {
    const google = { backend: 'https://sync.example', token: 't'.repeat(43) };
    const box: { reading?: { current: WidgetSourceData } } = {};
    const { publisher, sent, reading } = harness(
      { google },
      {
        requestGoogle: async () => {
          (box.reading as { current: WidgetSourceData }).current = source({ workspaceId: 'other' });
          return { calendars: [] };
        },
      },
    );
    box.reading = reading;
    await publisher.flush();
    expect(sent).toHaveLength(0);
  });
});

describe('Google events', () => {
  const google = { backend: 'https://sync.example', token: 't'.repeat(43) };
  const view = mirrorView([entity('work', { eventId: 'w1', title: '镜像', schedule: { kind: 'allDay', startDate: '2026-03-07', endDateExclusive: '2026-03-08' } })], [synced('work'), { calendarId: 'new', state: 'syncing', lastSyncedAt: null }]);

  test('a mirror synced for every shown calendar needs no request; the horizon is a year ahead', async () => {
    const { publisher, requests } = harness({ google, mirror: { view, displayIds: ['work'] } });
    const data = await publisher.googleSources(source({ google, mirror: { view, displayIds: ['work'] } }), NOW);
    expect(requests).toEqual([]);
    expect(data).toMatchObject({ horizon: '2027-03-05', complete: true, calendars: [{ id: 'work', name: 'work 日历', events: [{ id: 'w1' }] }] });
  });

  test('a calendar not synced yet: two windows of 63 days from the sync service, no horizon', async () => {
    const reading = source({ google, mirror: { view, displayIds: ['work', 'new'] } });
    const { publisher, requests } = harness();
    const data = await publisher.googleSources(reading, NOW);
    expect(requests).toEqual([
      `/v1/google/inbound?from=${encodeURIComponent('2026-02-22T16:00:00Z')}&to=${encodeURIComponent('2026-04-26T16:00:00Z')}`,
      `/v1/google/inbound?from=${encodeURIComponent('2026-04-26T16:00:00Z')}&to=${encodeURIComponent('2026-06-28T16:00:00Z')}`,
    ]);
    expect(data.horizon).toBeUndefined();
    expect(data.complete).toBe(true);
    expect(data.calendars.map((calendar) => [calendar.id, calendar.events.map((event) => event.id)])).toEqual([
      ['work', ['w1']],
      ['new', ['n1']],
    ]);
  });

  test('the fallback is kept ten minutes; after a failure an older kept value is shown but marked incomplete', async () => {
    let failing = false;
    const { publisher, requests, services } = harness({}, {});
    const flaky = harness({}, {
      requestGoogle: async (backend, token, path) => {
        if (failing) throw new Error('offline');
        return services.requestGoogle(backend, token, path);
      },
    });
    const reading = source({ google });
    expect((await flaky.publisher.googleSources(reading, NOW)).complete).toBe(true);
    expect((await flaky.publisher.googleSources(reading, NOW + 599_999)).complete).toBe(true);
    expect(requests).toHaveLength(2);
    failing = true;
    const late = await flaky.publisher.googleSources(reading, NOW + 600_000);
    expect(late.calendars.map((calendar) => calendar.id)).toEqual(['new']);
    expect(late.complete).toBe(false);
    expect((await publisher.googleSources(source({ google: { ...google, token: 'u'.repeat(43) } }), NOW)).complete).toBe(true);
  });

  test('without any Google data the snapshot is incomplete and ends its horizon with the coverage', async () => {
    const sent: WidgetSnapshot[] = [];
    const { publisher } = harness({ google }, { ...accepting(sent), requestGoogle: async () => Promise.reject(new Error('offline')) });
    await publisher.flush();
    expect(sent[0]).toMatchObject({ complete: false, upcomingComplete: false, horizonEnd: sent[0]!.coverageEnd });
  });
});
