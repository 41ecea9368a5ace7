// The hook through which components read the update record.
import { useSyncExternalStore } from 'react';
import { pageUpdates } from './instance';
import type { UpdateChecks } from './updateChecks';
import type { UpdateState } from './updateState';

/** The current update record; re-renders the component on each new one. */
export function useUpdateState(checks: UpdateChecks = pageUpdates): UpdateState {
  return useSyncExternalStore(checks.store.subscribe, checks.store.getSnapshot, checks.store.getSnapshot);
}
