// What callers of the mirror index take from the sync service instead: whole calendars the
// mirror has not synced yet, and the masters it cannot expand with their instances.
import type { GoogleInbound } from './googleInbound';
import type { GoogleMirrorIndex } from './googleMirrorIndex';

/** True without an index, or when it has fallback calendars or masters (read it after `inRange`). */
export function needsGoogleFallback(index: GoogleMirrorIndex | null | undefined): boolean {
  if (index === null || index === undefined) return true;
  return index.fallbackCalendars.length > 0 || [...index.fallbackMasters.values()].some((ids) => ids.size > 0);
}

/** The part of the sync service's answer the mirror cannot serve; all of it without an index. */
export function filterGoogleFallback(index: GoogleMirrorIndex | null | undefined, fallback: GoogleInbound | null | undefined): GoogleInbound | null {
  if (fallback === null || fallback === undefined) return null;
  if (index === null || index === undefined) return fallback;
  const calendars = [];
  for (const calendar of fallback.calendars) {
    if (index.fallbackCalendars.includes(calendar.id)) {
      calendars.push(calendar);
      continue;
    }
    const masters = index.fallbackMasters.get(calendar.id);
    if (masters === undefined || masters.size === 0) continue;
    const events = calendar.events.filter((event) => {
      const cut = event.id.lastIndexOf('_');
      return masters.has(event.id) || (cut >= 0 && masters.has(event.id.slice(0, cut)));
    });
    calendars.push({ ...calendar, events });
  }
  return { calendars };
}
