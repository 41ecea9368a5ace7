// The Google mirror event index: one mirror view turned into the events of any date range, with
// recurring masters expanded into occurrences that carry Google's instance ids, sorted and
// cached; and what the mirror cannot serve (calendars not synced yet, masters that cannot be
// expanded), which callers take from the sync service instead.
import { expandOccurrencesV3 } from '../occurrences/occurrencesV3';
import type { RecordV3 } from '../record/recordV3Types';
import type { GoogleEventSchedule } from '../occurrences/googleEventsOnDay';
import { compareGoogleEvents, dayRangeBounds, scheduleOverlaps, type GoogleIndexEvent } from './googleIndexEvent';
import type { GoogleMirrorView, GoogleSourceStatus } from './googleMirrorView';
import { checkGoogleProviderEvent, type GoogleProviderEvent } from './googleProviderEvent';
import { googleInstanceId, googleMasterRecord } from './googleSeries';

export const GOOGLE_RANGE_OCCURRENCE_LIMIT = 2000;
export const GOOGLE_CACHED_RANGES = 8;
/** Event ids of this form are skipped: the mirror's own projections of local records. */
export const GOOGLE_SKIPPED_ID = /^c[0-9a-f]{32}g[0-9a-v]+$/;

export interface GoogleMirrorIndex {
  /** Display calendars that have synced at least once. */
  readonly ready: readonly string[];
  /** Display calendars the mirror cannot serve yet. */
  readonly fallbackCalendars: readonly string[];
  /** Per calendar, event ids of recurring masters that cannot be expanded; grows in `inRange`. */
  readonly fallbackMasters: ReadonlyMap<string, ReadonlySet<string>>;
  /** Ready calendars whose status is "error" or "paused". */
  readonly stale: readonly string[];
  readonly names: ReadonlyMap<string, string>;
  /** The events overlapping the days from `startDate` to before `endDate` in the zone, sorted; the list is frozen. */
  inRange(startDate: string, endDate: string, zone: string): readonly GoogleIndexEvent[];
}

interface Shown {
  readonly calendarId: string;
  readonly event: GoogleProviderEvent;
}

interface Expandable {
  readonly calendarId: string;
  readonly eventId: string;
  readonly record: RecordV3;
  /** Google instance id → the real event id of the instance at that original start. */
  readonly instanceIds: ReadonlyMap<string, string>;
}

interface InstanceEntry {
  readonly calendarId: string;
  /** The stored event; null-checked only where it is used. */
  readonly value: unknown;
  readonly event: GoogleProviderEvent | null;
}

export function isSyncedSource(status: GoogleSourceStatus | undefined): boolean {
  return status !== undefined && status.lastSyncedAt !== null;
}

export function hasMirrorCursor(view: GoogleMirrorView | null | undefined): view is GoogleMirrorView {
  return view !== null && view !== undefined && view.metadata.cursor !== null;
}

const keyOf = (calendarId: string, eventId: string): string => `${calendarId}\u0000${eventId}`;

function rawMasterId(value: unknown): string | null {
  const identity = (value as { identity?: { masterId?: unknown } } | null)?.identity;
  return typeof identity?.masterId === 'string' ? identity.masterId : null;
}

function checked(value: unknown): GoogleProviderEvent | null {
  try {
    return checkGoogleProviderEvent(value);
  } catch {
    return null;
  }
}

class MirrorIndex implements GoogleMirrorIndex {
  readonly ready: string[] = [];
  readonly fallbackCalendars: string[] = [];
  readonly fallbackMasters = new Map<string, Set<string>>();
  readonly stale: string[] = [];
  readonly names = new Map<string, string>();
  private readonly singles: Shown[] = [];
  private readonly expandable = new Set<Expandable>();
  private readonly ranges = new Map<string, readonly GoogleIndexEvent[]>();

  constructor(view: GoogleMirrorView, displayIds: readonly string[]) {
    for (const calendar of view.metadata.calendars) this.names.set(calendar.id, calendar.name);
    const statuses = new Map(view.metadata.statuses.map((status) => [status.calendarId, status]));
    for (const id of displayIds) {
      const status = statuses.get(id);
      if (!isSyncedSource(status)) {
        this.fallbackCalendars.push(id);
        continue;
      }
      this.ready.push(id);
      if (status?.state === 'error' || status?.state === 'paused') this.stale.push(id);
    }
    this.build(view, new Set(this.ready));
  }

  private build(view: GoogleMirrorView, ready: ReadonlySet<string>): void {
    const instances = new Map<string, InstanceEntry[]>();
    const cancelled = new Set<string>();
    const masters = new Map<string, { calendarId: string; value: unknown; event: GoogleProviderEvent; entityId: string }>();
    for (const entity of view.entities) {
      const confirmed = entity.confirmed;
      if (confirmed === null || confirmed.event === null || !ready.has(confirmed.calendarId) || confirmed.linkedRecordId !== null) continue;
      const event = checked(confirmed.event);
      // An instance that fails the check still belongs to its master, whose conversion then fails.
      const masterId = event?.identity.masterId ?? rawMasterId(confirmed.event);
      if (event === null && masterId === null) continue;
      if (GOOGLE_SKIPPED_ID.test(masterId ?? (event as GoogleProviderEvent).identity.eventId)) continue;
      const calendarId = confirmed.calendarId;
      if (masterId !== null) {
        const key = keyOf(calendarId, masterId);
        const group = instances.get(key) ?? [];
        group.push({ calendarId, value: confirmed.event, event });
        instances.set(key, group);
      } else if (event !== null) {
        const key = keyOf(calendarId, event.identity.eventId);
        if (event.status === 'cancelled') cancelled.add(key);
        else if (event.content !== null && event.content.recurrence.length > 0) masters.set(key, { calendarId, value: confirmed.event, event, entityId: entity.entityId });
        else if (event.content !== null) this.singles.push({ calendarId, event });
      }
    }
    for (const [key, master] of masters) {
      const group = instances.get(key) ?? [];
      const eventId = master.event.identity.eventId;
      const record = googleMasterRecord(master.entityId, master.value, group.map((entry) => entry.value));
      if (record === null) {
        this.addFallbackMaster(master.calendarId, eventId);
        continue;
      }
      const instanceIds = new Map<string, string>();
      for (const { event } of group) {
        const original = event?.identity.originalStart;
        if (event === null || original === null || original === undefined) continue;
        const start = original.kind === 'date' ? original : { kind: 'instant' as const, instant: original.instant, timeZone: 'UTC' };
        instanceIds.set(googleInstanceId(eventId, start), event.identity.eventId);
      }
      this.expandable.add({ calendarId: master.calendarId, eventId, record, instanceIds });
    }
    for (const [key, group] of instances) {
      if (masters.has(key) || cancelled.has(key)) continue;
      for (const { calendarId, event } of group) {
        if (event !== null && event.status !== 'cancelled' && event.content !== null) this.singles.push({ calendarId, event });
      }
    }
  }

  private addFallbackMaster(calendarId: string, eventId: string): void {
    const ids = this.fallbackMasters.get(calendarId) ?? new Set<string>();
    ids.add(eventId);
    this.fallbackMasters.set(calendarId, ids);
  }

  private indexEvent(calendarId: string, id: string, texts: { title: string; body: string; location: string }, schedule: GoogleEventSchedule): GoogleIndexEvent {
    return Object.freeze({
      id,
      title: texts.title,
      body: texts.body,
      location: texts.location,
      schedule,
      calendarId,
      calendarName: this.names.get(calendarId) ?? '',
    });
  }

  inRange(startDate: string, endDate: string, zone: string): readonly GoogleIndexEvent[] {
    const key = `${startDate}/${endDate}/${zone}`;
    const cached = this.ranges.get(key);
    if (cached !== undefined) return cached;
    const bounds = dayRangeBounds(startDate, endDate, zone);
    const events: GoogleIndexEvent[] = [];
    for (const { calendarId, event } of this.singles) {
      const content = event.content;
      if (content !== null && scheduleOverlaps(content.schedule, bounds)) {
        events.push(this.indexEvent(calendarId, event.identity.eventId, content, content.schedule));
      }
    }
    for (const master of [...this.expandable]) {
      let occurrences;
      try {
        occurrences = expandOccurrencesV3(master.record, { startDate, endDateExclusive: endDate, timeZone: zone, limit: GOOGLE_RANGE_OCCURRENCE_LIMIT });
      } catch {
        this.expandable.delete(master);
        this.addFallbackMaster(master.calendarId, master.eventId);
        continue;
      }
      for (const occurrence of occurrences) {
        const schedule = occurrence.schedule;
        if (schedule.kind !== 'timed' && schedule.kind !== 'allDay') continue;
        const instanceId = googleInstanceId(master.eventId, occurrence.originalStart);
        events.push(this.indexEvent(master.calendarId, master.instanceIds.get(instanceId) ?? instanceId, occurrence, schedule));
      }
    }
    const list = Object.freeze(events.sort(compareGoogleEvents));
    if (this.ranges.size >= GOOGLE_CACHED_RANGES) this.ranges.delete(this.ranges.keys().next().value as string);
    this.ranges.set(key, list);
    return list;
  }
}

/** @internal The index of one view and one set of display calendars, built afresh. */
export function buildGoogleMirrorIndex(view: GoogleMirrorView, displayIds: readonly string[]): GoogleMirrorIndex {
  return new MirrorIndex(view, displayIds);
}

// One index per view object, for the last set of display ids asked for.
const indexes = new WeakMap<GoogleMirrorView, { readonly key: string; readonly index: GoogleMirrorIndex }>();

/** The index of the view for these display calendars; the same view and ids give the same index. */
export function googleMirrorIndex(view: GoogleMirrorView, displayIds: readonly string[]): GoogleMirrorIndex {
  const key = [...displayIds].sort().join('\u0000');
  const held = indexes.get(view);
  if (held !== undefined && held.key === key) return held.index;
  const index = buildGoogleMirrorIndex(view, displayIds);
  indexes.set(view, { key, index });
  return index;
}
