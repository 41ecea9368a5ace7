// Builds page modules into a bare page that exposes them as `window.harness[name]`, for flows
// that drive them inside the host's window (whose policy allows no inline script).
//   node e2e/build-module-page.mjs OUT_DIR name=path/under/web ...
import { mkdir, writeFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { build } from 'vite';

const [outDir, ...specs] = process.argv.slice(2);
if (!outDir || specs.length === 0) {
  console.error('usage: build-module-page.mjs OUT_DIR name=path ...');
  process.exit(2);
}
const webRoot = resolve(import.meta.dirname, '..');
const entries = Object.fromEntries(specs.map((spec) => spec.split('=')));
await mkdir(outDir, { recursive: true });
await build({
  configFile: false,
  root: webRoot,
  publicDir: false,
  logLevel: 'warn',
  build: { outDir, emptyOutDir: true, minify: false, lib: { entry: entries, formats: ['es'] } },
});
const names = Object.keys(entries);
await writeFile(
  join(outDir, 'harness.js'),
  [...names.map((name) => `import * as ${name} from './${name}.js';`), `window.harness = { ${names.join(', ')} };`, ''].join('\n'),
);
await writeFile(
  join(outDir, 'index.html'),
  '<!doctype html><meta charset="utf-8"><title>harness</title><script type="module" src="/harness.js"></script>\n',
);
