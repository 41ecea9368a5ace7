// Whether the window is narrow enough for the one-column layout.

export const NARROW_SCREEN_QUERY = '(max-width: 800px)';

/** True when the narrow-screen media query matches now; false where there is no window. */
export function isNarrowScreen(): boolean {
  return typeof window !== 'undefined' && typeof window.matchMedia === 'function' && window.matchMedia(NARROW_SCREEN_QUERY).matches;
}
