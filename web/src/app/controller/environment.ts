// What the controller needs of the browser, in one place, so that the controller runs the
// same against a window and against a test's stand-in.
import type { KeyValueStorage } from '../../account/accountRegistry';

export interface ChangeChannel {
  postMessage(message: unknown): void;
  onMessage(listener: (data: unknown) => void): void;
}

export interface AppEnvironment {
  /** The location hash, "#" included ("" when there is none). */
  hash(): string;
  setHash(hash: string): void;
  /** Browser events: "hashchange", "online", "offline", "focus" on the window, "visibilitychange" on the document. */
  listen(event: 'hashchange' | 'online' | 'offline' | 'focus' | 'visibilitychange', listener: () => void): void;
  online(): boolean;
  visible(): boolean;
  setInterval(callback: () => void, milliseconds: number): void;
  setTimeout(callback: () => void, milliseconds: number): () => void;
  /** Runs the callback at the next animation frame, where the browser offers them. */
  nextFrame(callback: () => void): void;
  /** Focuses the main content without scrolling and scrolls the window to its top left. */
  focusMain(): void;
  /** The broadcast channel of that name, or null where the browser offers none. */
  openChannel(name: string): ChangeChannel | null;
  storage: KeyValueStorage | null;
  /** Milliseconds since the Unix epoch. */
  now(): number;
}

function localStorageOrNull(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** The environment of a page in a window (reading it outside one answers a page without a hash, online and visible). */
export function browserEnvironment(): AppEnvironment {
  return {
    hash: () => globalThis.location?.hash ?? '',
    setHash: (hash) => {
      window.location.hash = hash;
    },
    listen: (event, listener) => {
      if (event === 'visibilitychange') document.addEventListener(event, listener);
      else window.addEventListener(event, listener);
    },
    online: () => globalThis.navigator?.onLine ?? true,
    visible: () => globalThis.document?.visibilityState !== 'hidden',
    setInterval: (callback, milliseconds) => {
      setInterval(callback, milliseconds);
    },
    setTimeout: (callback, milliseconds) => {
      const timer = setTimeout(callback, milliseconds);
      return () => clearTimeout(timer);
    },
    nextFrame: (callback) => {
      if (typeof requestAnimationFrame === 'function') requestAnimationFrame(() => callback());
    },
    focusMain: () => {
      document.getElementById('main-content')?.focus({ preventScroll: true });
      window.scrollTo(0, 0);
    },
    openChannel: (name) => {
      if (typeof BroadcastChannel !== 'function') return null;
      const channel = new BroadcastChannel(name);
      return {
        postMessage: (message) => channel.postMessage(message),
        onMessage: (listener) => channel.addEventListener('message', (event) => listener(event.data)),
      };
    },
    storage: localStorageOrNull(),
    now: () => Date.now(),
  };
}
