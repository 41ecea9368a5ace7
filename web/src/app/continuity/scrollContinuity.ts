// Brings a screen back to its stored scroll position and stores the position after 120 ms of
// scrolling quiet, when the page is hidden and when the screen goes away.
import type { AppController } from '../controller/appController';
import { continuityFailed, continuitySucceeded } from './failureNotices';
import { ExperienceStore, readExperienceView } from './experienceStore';

export const SCROLL_QUIET_MS = 120;

/** What the watcher needs of the page. */
export interface ScrollSurface {
  position(): { top: number; left: number };
  scrollTo(top: number, left: number): void;
  afterFrames(count: number, callback: () => void): void;
  onScroll(listener: () => void): () => void;
  onHidden(listener: () => void): () => void;
}

export function windowScrollSurface(): ScrollSurface {
  return {
    position: () => ({ top: window.scrollY, left: window.scrollX }),
    scrollTo: (top, left) => window.scrollTo(left, top),
    afterFrames: (count, callback) => {
      const step = (left: number) => (left === 0 ? callback() : requestAnimationFrame(() => step(left - 1)));
      step(count);
    },
    onScroll: (listener) => {
      document.addEventListener('scroll', listener, { capture: true, passive: true });
      return () => document.removeEventListener('scroll', listener, { capture: true });
    },
    onHidden: (listener) => {
      const onChange = () => {
        if (document.visibilityState === 'hidden') listener();
      };
      document.addEventListener('visibilitychange', onChange);
      return () => document.removeEventListener('visibilitychange', onChange);
    },
  };
}

/** Starts restoring and watching the key's position; the answer stops watching (and stores). */
export function watchScroll(app: AppController, key: string, surface: ScrollSurface = windowScrollSurface()): () => void {
  const workspaceId = app.repo.workspaceId;
  const store = new ExperienceStore(app.driver, workspaceId);
  let stopped = false;
  let last: { top: number; left: number } | null = null;
  let cancelTimer: () => void = () => undefined;
  let stopWatching: (() => void)[] = [];

  const flush = () => {
    cancelTimer();
    const position = last;
    last = null;
    if (position === null) return;
    store
      .saveScroll(key, position.top, position.left)
      .then(() => {
        continuitySucceeded(app, 'scroll');
        if (app.repo.workspaceId === workspaceId) return app.refresh();
      })
      .catch(() => {
        if (app.repo.workspaceId === workspaceId) continuityFailed(app, 'scroll');
      });
  };

  const watch = () => {
    if (stopped) return;
    stopWatching = [
      surface.onScroll(() => {
        last = surface.position();
        cancelTimer();
        cancelTimer = app.environment.setTimeout(flush, SCROLL_QUIET_MS);
      }),
      surface.onHidden(flush),
    ];
  };

  app.repo
    .load()
    .then((snapshot) => {
      const entry = readExperienceView(snapshot.settings).scroll?.find((position) => position.key === key);
      surface.afterFrames(2, () => {
        if (stopped) return;
        if (entry !== undefined) surface.scrollTo(entry.top, entry.left);
        watch();
      });
    })
    .catch(() => {
      continuityFailed(app, 'scroll');
      watch();
    });

  return () => {
    stopped = true;
    for (const stop of stopWatching) stop();
    flush();
  };
}
