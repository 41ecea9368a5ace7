// The view-state hooks of the screens: the route and date, scroll positions, the calendar's
// view and the list filters, each kept per workspace in the view state.
import { useCallback, useEffect, useMemo, useState } from 'react';
import type { AppController } from '../controller/appController';
import { app as pageApp } from '../controller/instance';
import { useApp } from '../controller/useApp';
import type { ExperienceView } from '../../transfer/experienceSettings';
import { ExperienceStore, readExperienceView, type ViewPatch } from './experienceStore';
import { continuityFailed, continuitySucceeded, type ContinuityKind } from './failureNotices';
import { listFilterValues, storedListFilter, type KindChoice, type ListFilterValues, type ListMode, type StatusChoice } from './listFilters';
import { watchScroll } from './scrollContinuity';
import { ViewContinuity } from './viewContinuity';

/** Restores the route and date once per workspace and stores them on change (used once, by the frame). */
export function useViewContinuity(controller: AppController = pageApp): { error: boolean; retry: () => void } {
  const { state } = useApp(controller);
  const [error, setError] = useState(false);
  const continuity = useMemo(() => new ViewContinuity(controller, setError), [controller]);
  const workspaceId = state.snapshot?.workspaceId ?? null;
  const ready = !state.loading && !state.sessionRestoring && state.snapshot !== null;
  useEffect(() => continuity.update(), [continuity, ready, workspaceId, state.route, state.selectedDate]);
  const retry = useCallback(() => continuity.retry(), [continuity]);
  return { error, retry };
}

/** Keeps the scroll position of the screen shown under `key`. */
export function useScrollContinuity(key: string, controller: AppController = pageApp): void {
  const { state } = useApp(controller);
  const workspaceId = state.snapshot?.workspaceId ?? null;
  useEffect(() => (workspaceId === null ? undefined : watchScroll(controller, key)), [controller, key, workspaceId]);
}

function storeView(controller: AppController, patch: ViewPatch, kind: ContinuityKind): void {
  const workspaceId = controller.repo.workspaceId;
  new ExperienceStore(controller.driver, workspaceId)
    .saveView(patch)
    .then(() => {
      continuitySucceeded(controller, kind);
      if (controller.repo.workspaceId === workspaceId) return controller.refresh();
    })
    .catch(() => {
      if (controller.repo.workspaceId === workspaceId) continuityFailed(controller, kind);
    });
}

function storedView(controller: AppController): ExperienceView {
  return readExperienceView(controller.getSnapshot().snapshot?.settings ?? null);
}

export type CalendarViewName = NonNullable<ExperienceView['view']>;

/** The calendar's view (month, week or agenda), starting from the stored one. */
export function useCalendarView(controller: AppController = pageApp): [CalendarViewName, (view: CalendarViewName) => void] {
  const [view, setView] = useState<CalendarViewName>(() => storedView(controller).view ?? 'month');
  useScrollContinuity(`calendar:${view}`, controller);
  useEffect(() => storeView(controller, { view }, 'view'), [controller, view]);
  return [view, setView];
}

export interface ListFilters {
  query: string;
  setQuery: (query: string) => void;
  kind: KindChoice;
  setKind: (kind: KindChoice) => void;
  tag: string;
  setTag: (tag: string) => void;
  status: StatusChoice;
  setStatus: (status: StatusChoice) => void;
}

/** The list filter of a list screen, starting from the stored one; the trash stores nothing. */
export function useListFilters(mode: ListMode, controller: AppController = pageApp): ListFilters {
  const [values, setValues] = useState<ListFilterValues>(() => listFilterValues(storedView(controller).filter));
  useScrollContinuity(`${mode}:list`, controller);
  useEffect(() => {
    if (mode !== 'trash') storeView(controller, { filter: storedListFilter(values) }, 'filter');
  }, [controller, mode, values]);
  const change = <K extends keyof ListFilterValues>(name: K) => (value: ListFilterValues[K]) => setValues((current) => ({ ...current, [name]: value }));
  return {
    ...values,
    setQuery: change('query'),
    setKind: change('kind'),
    setTag: change('tag'),
    setStatus: change('status'),
  };
}
