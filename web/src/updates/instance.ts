// The page's one update checker over the host it runs in, and its operations by name.
import { UpdateChecks } from './updateChecks';
import { shellUpdateHost } from './updateHost';
import type { UpdateState } from './updateState';

export const pageUpdates = new UpdateChecks(shellUpdateHost());

/** Lays `patch` over the update record and notifies every subscriber. */
export const setUpdateState = (patch: Partial<UpdateState>): void => pageUpdates.store.set(patch);
export const readInstalledVersion = pageUpdates.readInstalledVersion;
export const checkForUpdate = pageUpdates.checkForUpdate;
export const startUpdateChecks = pageUpdates.startUpdateChecks;
