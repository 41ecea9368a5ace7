// The hook through which components read the controller's state.
import { useSyncExternalStore } from 'react';
import type { AppController } from './appController';
import type { AppState } from './appState';
import { app as pageApp } from './instance';

/** The current state and the controller; re-renders the component on each new state record. */
export function useApp(controller: AppController = pageApp): { state: AppState; app: AppController } {
  const state = useSyncExternalStore(controller.subscribe, controller.getSnapshot, controller.getSnapshot);
  return { state, app: controller };
}
