// Host events the page listens to.
import { invoke, requireShell, type ShellEvent } from './core';

export type UnlistenFn = () => Promise<void>;

/** Listens to a host event; the returned function stops listening. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
  const shell = requireShell();
  const id = shell.addListener(event, handler as (event: ShellEvent) => void);
  try {
    await invoke('plugin:event|listen', { event, handler: id });
  } catch (error) {
    shell.removeListener(id);
    throw error;
  }
  return async () => {
    shell.removeListener(id);
    await invoke('plugin:event|unlisten', { event, eventId: id });
  };
}
