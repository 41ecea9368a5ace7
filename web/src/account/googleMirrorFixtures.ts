// Mirror views for the tests of the Google mirror index: entities built from a few fields.
import type { GoogleMirrorEntity, GoogleMirrorView, GoogleSourceStatus } from './googleMirrorView';

let entityCount = 0;

/** A fresh entity id (UUID text). */
export function entityId(): string {
  entityCount += 1;
  return `00000000-0000-4000-8000-${entityCount.toString(16).padStart(12, '0')}`;
}

export const timed = (start: string, end: string, timeZone = 'UTC') => ({ kind: 'timed', start, end, timeZone });
export const allDay = (startDate: string, endDateExclusive: string) => ({ kind: 'allDay', startDate, endDateExclusive });

export interface EventFields {
  eventId: string;
  masterId?: string | null;
  originalStart?: unknown;
  status?: string;
  title?: string;
  body?: string;
  location?: string;
  schedule?: unknown;
  recurrence?: string[];
  content?: null;
}

/** A provider event as the mirror stores it, with the members this page does not read. */
export function providerEvent(fields: EventFields): unknown {
  const content =
    fields.content === null
      ? null
      : {
          title: fields.title ?? fields.eventId,
          body: fields.body ?? '',
          location: fields.location ?? '',
          schedule: fields.schedule ?? timed('2026-03-05T01:00:00Z', '2026-03-05T02:00:00Z'),
          recurrence: fields.recurrence ?? [],
        };
  return {
    identity: { eventId: fields.eventId, masterId: fields.masterId ?? null, originalStart: fields.originalStart ?? null },
    etag: '"1"',
    status: fields.status ?? 'confirmed',
    updatedAt: null,
    content,
    restrictions: { eventType: 'default', locked: false, organizerSelf: true, guestsCanModify: false, hasAttendees: false },
    capabilities: { edit: true, delete: true, reasons: [] },
  };
}

export function entity(calendarId: string, fields: EventFields, linkedRecordId: string | null = null): GoogleMirrorEntity {
  return { entityId: entityId(), confirmed: { calendarId, linkedRecordId, event: providerEvent(fields) } };
}

export const synced = (calendarId: string, state: GoogleSourceStatus['state'] = 'ready'): GoogleSourceStatus => ({
  calendarId,
  state,
  lastSyncedAt: '2026-03-01T00:00:00Z',
});

export function mirrorView(entities: GoogleMirrorEntity[], statuses: GoogleSourceStatus[] = [synced('work')]): GoogleMirrorView {
  return {
    metadata: { cursor: 'c1', statuses, calendars: statuses.map((status) => ({ id: status.calendarId, name: `${status.calendarId} 日历` })) },
    entities,
  };
}
