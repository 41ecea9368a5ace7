// Restores the route and date stored for a workspace the first time it is seen, and stores
// them on every later change.
import type { AppController } from '../controller/appController';
import type { RouteId } from '../controller/routes';
import { isViewDate } from '../controller/viewDates';
import { ExperienceStore, readExperienceView } from './experienceStore';

const storedRoutes: readonly RouteId[] = ['today', 'calendar', 'notes', 'search'];

export class ViewContinuity {
  private seenWorkspace: string | null = null;
  private pending: (() => Promise<void>) | null = null;

  /** `failed` reports the error flag, only while the workspace is still the one stored. */
  constructor(
    private readonly app: AppController,
    private readonly failed: (failed: boolean) => void,
  ) {}

  /** Runs after each change of loading state, workspace, route or selected date. */
  update(): void {
    const app = this.app;
    const state = app.getSnapshot();
    const snapshot = state.snapshot;
    if (state.loading || state.sessionRestoring || snapshot === null) return;
    const workspaceId = snapshot.workspaceId;
    if (this.seenWorkspace !== workspaceId) {
      const switched = this.seenWorkspace !== null;
      this.seenWorkspace = workspaceId;
      this.pending = null;
      this.failed(false);
      const view = readExperienceView(snapshot.settings);
      const hash = app.environment.hash();
      if (view.date !== undefined && isViewDate(view.date) && !(view.route === 'today' && hash === '#/today')) app.selectDate(view.date);
      if (view.route !== undefined && (switched || hash === '' || hash === '#' || hash === '#/')) app.navigate(view.route);
      return;
    }
    const route = state.route;
    const patch = { date: state.selectedDate, ...(storedRoutes.includes(route) ? { route: route as 'today' } : {}) };
    const task = async (): Promise<void> => {
      try {
        await new ExperienceStore(app.driver, workspaceId).saveView(patch);
        if (app.repo.workspaceId !== workspaceId) return;
        this.failed(false);
        await app.refresh();
      } catch {
        if (app.repo.workspaceId === workspaceId) this.failed(true);
      }
    };
    this.pending = task;
    void task();
  }

  retry(): void {
    void this.pending?.();
  }
}
