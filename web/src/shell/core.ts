// The page-side half of the host's command channel. The host installs the global
// `__TESSAVORIN_SHELL__` into every page it shows, before any page script runs.

/** A call refused by the shell itself carries a plain text; a command's own failure its error value. */
export type InvokeError = string | Record<string, unknown>;

export interface ShellGlobal {
  readonly inShell: true;
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  addListener(event: string, handler: (event: ShellEvent) => void): number;
  removeListener(id: number): void;
}

export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

function shellGlobal(): ShellGlobal | undefined {
  const value = (globalThis as { __TESSAVORIN_SHELL__?: ShellGlobal }).__TESSAVORIN_SHELL__;
  return value && value.inShell === true ? value : undefined;
}

/** True when the page runs inside the host's window. */
export function isInShell(): boolean {
  return shellGlobal() !== undefined;
}

/** Invokes a host command; rejects with the command's error value or the shell's refusal text. */
export function invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  const shell = shellGlobal();
  if (!shell) return Promise.reject('the host is not available');
  return shell.invoke(command, args) as Promise<T>;
}

export function requireShell(): ShellGlobal {
  const shell = shellGlobal();
  if (!shell) throw new Error('the host is not available');
  return shell;
}
