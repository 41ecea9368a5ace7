import type { PluginOption } from 'vite';

/** Builds `entries` (name → source path under web/) into `outDir` as a page exposing `window.harness`, with the given Vite plugins (by default the page build's data-package plugin). */
export function buildModulePage(outDir: string, entries: Record<string, string>, plugins?: PluginOption[]): Promise<void>;
