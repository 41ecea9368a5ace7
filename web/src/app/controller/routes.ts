// The page's routes: the seven screens, in navigation order, and the hash that names them.
import type { RecordKind } from '../../record';

export const routeIds = ['calendar', 'today', 'notes', 'tasks', 'search', 'trash', 'settings'] as const;

export type RouteId = (typeof routeIds)[number];

/** Icon names of the line-icon library, one per route. */
export type RouteIcon = 'calendar-days' | 'calendar-check' | 'notebook-pen' | 'circle-check' | 'search' | 'trash-2' | 'settings';

export interface NavigationEntry {
  readonly id: RouteId;
  /** Catalogue key of the route's label. */
  readonly label: `navigation.${RouteId}`;
  readonly icon: RouteIcon;
}

const icons: Readonly<Record<RouteId, RouteIcon>> = {
  calendar: 'calendar-days',
  today: 'calendar-check',
  notes: 'notebook-pen',
  tasks: 'circle-check',
  search: 'search',
  trash: 'trash-2',
  settings: 'settings',
};

export const navigationEntries: readonly NavigationEntry[] = Object.freeze(
  routeIds.map((id) => Object.freeze({ id, label: `navigation.${id}` as const, icon: icons[id] })),
);

/** The record kinds in display order. */
export const recordKinds: readonly RecordKind[] = Object.freeze(['event', 'note', 'task', 'milestone'] as const);

export function isRouteId(value: unknown): value is RouteId {
  return typeof value === 'string' && (routeIds as readonly string[]).includes(value);
}

/** The route a location hash names: its text after "#/", or "calendar" when that names no route. */
export function routeFromHash(hash: string): RouteId {
  if (!hash.startsWith('#/')) return 'calendar';
  const id = hash.slice(2);
  return isRouteId(id) ? id : 'calendar';
}

/** The location hash of a route. */
export function routeHash(route: RouteId): string {
  return `#/${route}`;
}
