import { expect, test } from 'vitest';
import { shortcutAction, type ShortcutKey } from './shortcuts';

/** A target whose `closest` matches when it is one of the editable kinds. */
function target(kind: 'body' | 'input' | 'textarea' | 'select' | 'editable' | 'inside-editable') {
  return { closest: (selector: string) => (kind !== 'body' && selector.includes('contenteditable') ? {} : null) } as unknown as EventTarget;
}

function key(overrides: Partial<ShortcutKey>): ShortcutKey {
  return { key: 'k', ctrlKey: true, metaKey: false, isComposing: false, keyCode: 75, target: target('body'), ...overrides };
}

test.each([
  ['Ctrl+K', key({}), false, 'search'],
  ['Cmd+K', key({ ctrlKey: false, metaKey: true }), false, 'search'],
  ['Ctrl+Shift+K', key({ key: 'K' }), false, 'search'],
  ['Ctrl+N', key({ key: 'n' }), false, 'create'],
  ['Cmd+Shift+N', key({ key: 'N', ctrlKey: false, metaKey: true }), false, 'create'],
  ['K alone', key({ ctrlKey: false }), false, null],
  ['Ctrl+J', key({ key: 'j' }), false, null],
  ['composing', key({ isComposing: true }), false, null],
  ['key code 229', key({ keyCode: 229, key: 'Process' }), false, null],
  ['key code 229 reporting K', key({ keyCode: 229 }), false, null],
  ['modal open', key({}), true, null],
  ['in an input', key({ target: target('input') }), false, null],
  ['in a text area', key({ key: 'n', target: target('textarea') }), false, null],
  ['in a select', key({ target: target('select') }), false, null],
  ['inside an editable element', key({ target: target('inside-editable') }), false, null],
  ['no target', key({ target: null }), false, 'search'],
] as const)('%s', (_name, event, modal, expected) => {
  expect(shortcutAction(event, modal)).toBe(expected);
});
