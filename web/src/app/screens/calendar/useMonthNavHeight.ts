// While the month view is shown, the enclosing main shell learns the bottom navigation's
// height, so the month grid fits above it.
import { useEffect, type RefObject } from 'react';

const PROPERTY = '--month-nav-height';

export function useMonthNavHeight(active: boolean, pageRef: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    const shell = pageRef.current?.closest<HTMLElement>('.main-shell') ?? null;
    const nav = document.querySelector<HTMLElement>('.bottom-nav');
    if (!active || shell === null) return undefined;
    const update = () => shell.style.setProperty(PROPERTY, `${nav?.getBoundingClientRect().height ?? 0}px`);
    const observer = typeof ResizeObserver === 'function' && nav !== null ? new ResizeObserver(update) : null;
    // An observer reports the first size itself, once the frame is laid out; reading it now
    // would lay the page out in the middle of the render.
    if (observer !== null && nav !== null) observer.observe(nav);
    else update();
    window.addEventListener('resize', update);
    return () => {
      observer?.disconnect();
      window.removeEventListener('resize', update);
      shell.style.removeProperty(PROPERTY);
    };
  }, [active, pageRef]);
}
