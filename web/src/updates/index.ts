// In-app updates: the update record, the checks that keep the installed program current, and
// the settings card.
export { isBusyPhase, type UpdatePhase, type UpdateState } from './updateState';
export { isQuietMoment } from './quietMoment';
export { checkForUpdate, pageUpdates, readInstalledVersion, setUpdateState, startUpdateChecks } from './instance';
export { useUpdateState } from './useUpdateState';
export { UpdateCard } from './UpdateCard';
