// Keeps the Tab key inside a modal dialog.

const candidateSelector = 'button, a[href], input, select, textarea, [tabindex]';

/** The dialog's focusable elements in document order: enabled, tab index 0 or more, rendered. */
export function tabCandidates(dialog: HTMLElement): HTMLElement[] {
  return [...dialog.querySelectorAll<HTMLElement>(candidateSelector)].filter(
    (element) => !element.hasAttribute('disabled') && element.tabIndex >= 0 && element.getClientRects().length > 0,
  );
}

/** Where Tab (or Shift+Tab) from `active` must go, or null to let the browser move the focus. */
export function wrappedFocus<T>(candidates: readonly T[], active: T | null, backwards: boolean): T | 'dialog' | null {
  if (candidates.length === 0) return 'dialog';
  const first = candidates[0]!;
  const last = candidates[candidates.length - 1]!;
  if (backwards && (active === first || active === null || !candidates.includes(active))) return last;
  if (!backwards && (active === last || active === null || !candidates.includes(active))) return first;
  return null;
}
