// Builds page modules into a bare page that exposes them as `window.harness[name]`, so flows
// can drive them in Chromium or in the host's window without the application exposing
// anything for tests. The page loads its script from a file: the host's policy allows no
// inline script.
//   node e2e/build-module-page.mjs OUT_DIR name=path/under/web ...
import { mkdir, writeFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { build, runnerImport } from 'vite';

const webRoot = resolve(import.meta.dirname, '..');

/** The page build's data-package plugin (it answers "virtual:school-package-digest"). */
async function layerDataPackages() {
  const path = join(webRoot, 'build', 'layerDataPackages.ts');
  const { module } = await runnerImport(path, { configFile: false, logLevel: 'error' });
  return module.layerDataPackages();
}

/**
 * Builds `entries` (name → source path under web/) into `outDir` with the given Vite plugins;
 * by default the page build's data-package plugin.
 */
export async function buildModulePage(outDir, entries, plugins) {
  await mkdir(outDir, { recursive: true });
  await build({
    configFile: false,
    root: webRoot,
    publicDir: false,
    logLevel: 'warn',
    plugins: plugins ?? [await layerDataPackages()],
    // Library builds leave this to the bundler of the user; the harness page is that user (React reads it).
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    oxc: { jsx: { runtime: 'automatic', development: false } },
    build: {
      outDir,
      emptyOutDir: true,
      minify: false,
      lib: { entry: entries, formats: ['es'] },
      rolldownOptions: {
        // As in the page's own build: the icon library's marker for server rendering means nothing here.
        onwarn(warning, warn) {
          if (warning.code === 'MODULE_LEVEL_DIRECTIVE' && warning.message.includes('"use client"')) return;
          warn(warning);
        },
      },
    },
  });
  const names = Object.keys(entries);
  await writeFile(
    join(outDir, 'harness.js'),
    [...names.map((name) => `import * as ${name} from './${name}.js';`), `window.harness = { ${names.join(', ')} };`, ''].join(
      '\n',
    ),
  );
  await writeFile(
    join(outDir, 'index.html'),
    '<!doctype html><meta charset="utf-8"><title>harness</title><script type="module" src="/harness.js"></script>\n',
  );
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  const [outDir, ...specs] = process.argv.slice(2);
  if (!outDir || specs.length === 0) {
    console.error('usage: build-module-page.mjs OUT_DIR name=path ...');
    process.exit(2);
  }
  await buildModulePage(outDir, Object.fromEntries(specs.map((spec) => spec.split('='))));
}
