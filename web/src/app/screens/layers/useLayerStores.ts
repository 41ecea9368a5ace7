// The two layer data stores and the narrow layout, as React state: components that read them
// render again when a store publishes or the window crosses the narrow width.
import { useSyncExternalStore } from 'react';
import { holidayDataStore, schoolDataStore } from '../../../layers/pageLayers';
import type { HolidaySnapshot, SchoolSnapshot } from '../../../layers';
import { NARROW_SCREEN_QUERY } from '../days/isNarrowScreen';

export function useHolidaySnapshot(): HolidaySnapshot {
  return useSyncExternalStore(holidayDataStore.subscribe, holidayDataStore.getSnapshot, holidayDataStore.getSnapshot);
}

export function useSchoolSnapshot(): SchoolSnapshot {
  return useSyncExternalStore(schoolDataStore.subscribe, schoolDataStore.getSnapshot, schoolDataStore.getSnapshot);
}

/** Subscribes to both stores. */
export function useLayerStores(): void {
  useHolidaySnapshot();
  useSchoolSnapshot();
}

function subscribeNarrow(listener: () => void): () => void {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return () => undefined;
  const query = window.matchMedia(NARROW_SCREEN_QUERY);
  query.addEventListener('change', listener);
  return () => query.removeEventListener('change', listener);
}

function narrowNow(): boolean {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' && window.matchMedia(NARROW_SCREEN_QUERY).matches;
}

/** Whether the layout is narrow, followed live. */
export function useNarrowLayout(): boolean {
  return useSyncExternalStore(subscribeNarrow, narrowNow, () => false);
}
