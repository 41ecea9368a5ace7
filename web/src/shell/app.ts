// The host's program information.
import { invoke } from './core';

/** The installed program's version. */
export function getVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}
