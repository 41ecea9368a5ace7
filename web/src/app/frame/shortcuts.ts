// The two keyboard shortcuts of the frame: Ctrl/Cmd+K opens search, Ctrl/Cmd+N creates a record.

export type ShortcutAction = 'search' | 'create';

/** What the shortcut handler needs of a key event. */
export interface ShortcutKey {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly isComposing: boolean;
  readonly keyCode: number;
  readonly target: EventTarget | null;
}

const editableSelector = 'input, textarea, select, [contenteditable="true"]';

/** Whether the target lies inside a text field, select or editable element. */
export function editableTarget(target: EventTarget | null): boolean {
  const element = target as { closest?: (selector: string) => unknown } | null;
  return typeof element?.closest === 'function' && element.closest(editableSelector) !== null;
}

/**
 * The action of a key event, or null: never during an input method composition, while a
 * modal dialog is open, or when the key is typed into an editable element.
 */
export function shortcutAction(event: ShortcutKey, modalOpen: boolean): ShortcutAction | null {
  if (event.isComposing || event.keyCode === 229 || modalOpen || editableTarget(event.target)) return null;
  if (!event.ctrlKey && !event.metaKey) return null;
  const key = event.key.toLowerCase();
  if (key === 'k') return 'search';
  if (key === 'n') return 'create';
  return null;
}
