/** Builds `entries` (name → source path under web/) into `outDir` as a page exposing `window.harness`. */
export function buildModulePage(outDir: string, entries: Record<string, string>): Promise<void>;
