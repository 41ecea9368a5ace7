// Whether the page runs inside the host's window or in a plain browser.
import { isInShell } from './core';

/** True when the page runs inside the host's window; fixed for the page's lifetime. */
export const nativeShell: boolean = isInShell();
