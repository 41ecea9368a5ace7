// Whether the widget shows item titles: the page's local-storage key "tessavorin-widget-titles"
// holding "hidden" hides them; anything else, nothing, or storage that fails shows them.

export const WIDGET_TITLES_KEY = 'tessavorin-widget-titles';

type TitleStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;

function pageStorage(): TitleStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function widgetTitlesShown(storage: TitleStorage | null = pageStorage()): boolean {
  try {
    return storage?.getItem(WIDGET_TITLES_KEY) !== 'hidden';
  } catch {
    return true;
  }
}

/** Shown removes the key; hidden stores "hidden". Storage failures are ignored. */
export function setWidgetTitlesShown(shown: boolean, storage: TitleStorage | null = pageStorage()): void {
  try {
    if (shown) storage?.removeItem(WIDGET_TITLES_KEY);
    else storage?.setItem(WIDGET_TITLES_KEY, 'hidden');
  } catch {
    // The choice is kept for this page only when it cannot be stored.
  }
}
