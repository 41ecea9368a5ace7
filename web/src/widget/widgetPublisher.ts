// Keeps the home-screen widget current: rebuilds the snapshot shortly after every change that
// can alter it and sends it with "widget_publish" when it differs from the last one the host
// accepted. Only the Android host has a widget; on every other platform nothing is sent.
import { BackendClient } from '../account/backendClient';
import { filterGoogleFallback, needsGoogleFallback } from '../account/googleFallback';
import { checkGoogleInbound, type GoogleInbound, type GoogleInboundCalendar } from '../account/googleInbound';
import type { GoogleIndexEvent } from '../account/googleIndexEvent';
import { googleMirrorIndex, hasMirrorCursor } from '../account/googleMirrorIndex';
import type { GoogleMirrorView } from '../account/googleMirrorView';
import { dayAnnotations } from '../layers/dayAnnotations';
import { noHolidayPackage } from '../layers/holidayEntry';
import type { Record } from '../record/recordTypes';
import { sha256Hex } from '../digest/sha256';
import { invoke } from '../shell/core';
import type { Preferences } from '../store/repository/preferences';
import { addDays, localDateOfInstant, startOfLocalDay } from '../time';
import { instantText } from '../time/civil';
import { buildWidgetSnapshot, WIDGET_YEAR_DAYS, widgetCoverageStart, type WidgetGoogleCalendars } from './buildWidgetSnapshot';
import type { DayLayersOf } from './widgetDayCaption';
import { widgetSnapshotKey } from './buildWidgetSnapshot';
import { widgetTitlesShown } from './widgetTitles';

export const WIDGET_DEBOUNCE_MS = 800;
export const GOOGLE_FALLBACK_LIFETIME_MS = 600_000;
/** The fallback is asked for in windows of this many days over the coverage. */
export const GOOGLE_FALLBACK_WINDOWS = [
  [0, 63],
  [63, 126],
] as const;

/** What the controller tells the publisher each time it is asked. */
export interface WidgetSourceData {
  /** Not loading, not restoring a session, and a workspace is loaded. */
  readonly ready: boolean;
  readonly platform: string;
  readonly workspaceId: string;
  /** Null when the open workspace's records may not be shown (an account workspace without its session). */
  readonly records: readonly Record[] | null;
  readonly prefs: Preferences;
  readonly google: { readonly backend: string; readonly token: string } | null;
  readonly mirror: { readonly view: GoogleMirrorView | null; readonly displayIds: readonly string[] } | null;
}

export type WidgetSource = () => WidgetSourceData;

export interface WidgetPublisherServices {
  invoke(command: string, args: { [member: string]: unknown }): Promise<unknown>;
  /** Epoch milliseconds. */
  now(): number;
  /** GET of a sync-service path with the session token; rejects on any failure. */
  requestGoogle(backend: string, token: string, path: string): Promise<unknown>;
  hash(text: string): Promise<string>;
  titlesShown(): boolean;
  layersOf: DayLayersOf;
}

/** The Google events of one publish: calendars, the date they are complete up to, and whether they are. */
export interface WidgetGoogleData {
  readonly calendars: readonly GoogleInboundCalendar[];
  readonly horizon?: string;
  readonly complete: boolean;
}

interface FallbackCache {
  readonly identity: string;
  readonly value: GoogleInbound;
  /** Epoch milliseconds of the fetch. */
  readonly at: number;
}

const defaultServices: WidgetPublisherServices = {
  invoke: (command, args) => invoke(command, args),
  now: () => Date.now(),
  requestGoogle: (backend, token, path) => new BackendClient(backend, token).request(path),
  hash: sha256Hex,
  titlesShown: () => widgetTitlesShown(),
  // The built-in tables until the page hands over its holiday store.
  layersOf: (date, display) => dayAnnotations(date, display, noHolidayPackage),
};

function calendarsOfEvents(events: readonly GoogleIndexEvent[]): GoogleInboundCalendar[] {
  const calendars = new Map<string, { id: string; name: string; events: GoogleIndexEvent[]; updatedAt: null; error: false }>();
  for (const event of events) {
    let calendar = calendars.get(event.calendarId);
    if (calendar === undefined) {
      calendar = { id: event.calendarId, name: event.calendarName, events: [], updatedAt: null, error: false };
      calendars.set(event.calendarId, calendar);
    }
    calendar.events.push(event);
  }
  return [...calendars.values()];
}

/** Calendars by id in order of first sight; a calendar seen again gains only the events it lacks. */
function mergeInbound(replies: readonly GoogleInbound[]): GoogleInbound {
  const calendars = new Map<string, GoogleInboundCalendar>();
  for (const reply of replies) {
    for (const calendar of reply.calendars) {
      const held = calendars.get(calendar.id);
      if (held === undefined) {
        calendars.set(calendar.id, calendar);
        continue;
      }
      const ids = new Set(held.events.map((event) => event.id));
      calendars.set(calendar.id, { ...held, events: [...held.events, ...calendar.events.filter((event) => !ids.has(event.id))] });
    }
  }
  return { calendars: [...calendars.values()] };
}

export class WidgetPublisher {
  private timer: ReturnType<typeof setTimeout> | null = null;
  /** Key of the last snapshot the host accepted. */
  private last = '';
  private chain: Promise<void> = Promise.resolve();
  private google: FallbackCache | null = null;
  private readonly services: WidgetPublisherServices;

  constructor(
    readonly source: WidgetSource,
    services: Partial<WidgetPublisherServices> = {},
  ) {
    this.services = { ...defaultServices, ...services };
  }

  /** Hands over the page's calendar layers (its holiday store). */
  useLayers(layersOf: DayLayersOf): void {
    this.services.layersOf = layersOf;
  }

  /** Listens for a changed Google selection and for the page being hidden or shown (Android only). */
  attach(target: Pick<Window, 'addEventListener'> = window, page: Pick<Document, 'addEventListener' | 'visibilityState'> = document): void {
    target.addEventListener('tessavorin-google-sources', () => {
      this.google = null;
      this.changed();
    });
    page.addEventListener('visibilitychange', () => {
      if (page.visibilityState === 'hidden') void this.flush();
      else this.changed();
    });
  }

  /** The data changed: publish once the changes have been quiet for `delay` (Android only). */
  changed(delay = WIDGET_DEBOUNCE_MS): void {
    if (this.source().platform !== 'android') return;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.flush();
    }, delay);
  }

  /** Publishes after the publishes already queued; never rejects. */
  flush(): Promise<void> {
    if (this.timer !== null) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    this.chain = this.chain.then(() => this.publish()).catch(() => undefined);
    return this.chain;
  }

  async publish(): Promise<void> {
    const first = this.source();
    if (first.platform !== 'android' || !first.ready) return;
    const now = this.services.now();
    const google = first.records !== null && first.google !== null ? await this.googleSources(first, now) : null;
    const workspaceHash = await this.services.hash(first.workspaceId);
    const second = this.source();
    if (!second.ready || second.workspaceId !== first.workspaceId || (second.records === null) !== (first.records === null)) return;
    const records = second.records;
    const googleOn = second.google !== null;
    const snapshot = buildWidgetSnapshot({
      state: records !== null ? 'ready' : 'signedOut',
      workspaceHash,
      records: records ?? [],
      google: googleOn && google !== null ? ({ calendars: google.calendars } satisfies WidgetGoogleCalendars) : null,
      googleActive: records !== null && googleOn,
      ...(google?.horizon === undefined ? {} : { googleHorizon: google.horizon }),
      googleComplete: google?.complete ?? false,
      prefs: second.prefs,
      showTitles: this.services.titlesShown(),
      now,
      layersOf: this.services.layersOf,
    });
    const key = widgetSnapshotKey(snapshot);
    if (key === this.last) return;
    await this.services.invoke('widget_publish', { request: snapshot });
    this.last = key;
  }

  /** The Google events from the mirror, and from the sync service for what the mirror cannot serve. */
  async googleSources(reading: WidgetSourceData, now: number): Promise<WidgetGoogleData> {
    const zone = reading.prefs.timeZone;
    const today = localDateOfInstant(Math.floor(now / 1000), zone);
    const coverageStart = widgetCoverageStart(now, reading.prefs);
    const yearEnd = addDays(today, WIDGET_YEAR_DAYS);
    const mirror = reading.mirror;
    const index = mirror !== null && hasMirrorCursor(mirror.view) ? googleMirrorIndex(mirror.view, mirror.displayIds) : null;
    const calendars = index === null ? [] : calendarsOfEvents(index.inRange(coverageStart, yearEnd, zone));
    if (index !== null && !needsGoogleFallback(index)) return { calendars, horizon: yearEnd, complete: true };
    const fallback = await this.googleEvents(reading, now);
    const shown = filterGoogleFallback(index, fallback?.value);
    if (shown !== null) calendars.push(...shown.calendars);
    // Events kept past their lifetime are shown, but the widget is told they may be out of date.
    return { calendars, complete: fallback !== null && now - fallback.at < GOOGLE_FALLBACK_LIFETIME_MS };
  }

  /** The sync service's Google events over the coverage, kept for ten minutes; on failure the last kept value. */
  async googleEvents(reading: WidgetSourceData, now: number): Promise<FallbackCache | null> {
    const google = reading.google;
    if (google === null) return null;
    const zone = reading.prefs.timeZone;
    const start = widgetCoverageStart(now, reading.prefs);
    const identity = [google.backend, google.token, reading.workspaceId, start, zone].join('|');
    const cached = this.google?.identity === identity ? this.google : null;
    if (cached !== null && now - cached.at < GOOGLE_FALLBACK_LIFETIME_MS) return cached;
    try {
      const replies: GoogleInbound[] = [];
      for (const [from, to] of GOOGLE_FALLBACK_WINDOWS) {
        const query = new URLSearchParams({
          from: instantText(startOfLocalDay(addDays(start, from), zone)),
          to: instantText(startOfLocalDay(addDays(start, to), zone)),
        });
        replies.push(checkGoogleInbound(await this.services.requestGoogle(google.backend, google.token, `/v1/google/inbound?${query}`)));
      }
      this.google = { identity, value: mergeInbound(replies), at: now };
      return this.google;
    } catch {
      return cached;
    }
  }
}
