// Builds page modules into a bare harness page, so a flow can drive them in Chromium without
// the application exposing anything for tests.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';
import { servePage } from './browser';

const webRoot = resolve(import.meta.dirname, '..');

/** Serves the given modules (name → source path under web/) as `window.harness[name]`. */
export async function serveModuleHarness(entries: Record<string, string>) {
  const outDir = await mkdtemp(join(tmpdir(), 'tessavorin-harness-'));
  await build({
    configFile: false,
    root: webRoot,
    publicDir: false,
    logLevel: 'warn',
    build: { outDir, emptyOutDir: true, minify: false, lib: { entry: entries, formats: ['es'] } },
  });
  const names = Object.keys(entries);
  const script = [
    ...names.map((name) => `import * as ${name} from './${name}.js';`),
    `window.harness = { ${names.join(', ')} };`,
  ].join('\n');
  await writeFile(join(outDir, 'index.html'), `<!doctype html><title>harness</title><script type="module">\n${script}\n</script>`);
  const server = await servePage(outDir);
  return {
    url: server.url,
    close: async () => {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}
