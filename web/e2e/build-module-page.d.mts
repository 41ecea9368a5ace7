import type { PluginOption } from 'vite';

/** Builds `entries` (name → source path under web/) into `outDir` as a page exposing `window.harness`, with any further Vite plugins. */
export function buildModulePage(outDir: string, entries: Record<string, string>, plugins?: PluginOption[]): Promise<void>;
