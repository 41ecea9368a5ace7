// Writes THIRD_PARTY_NOTICES.txt into the built page: the licence texts of the page's runtime
// packages (taken from web/node_modules) and the licences of the host's libraries.
//   node scripts/third-party-notices.mjs WEB_DIR OUT_FILE
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [webDir, outFile] = process.argv.slice(2);
if (!webDir || !outFile) {
  console.error('usage: third-party-notices.mjs WEB_DIR OUT_FILE');
  process.exit(2);
}

// Runtime packages of the page and the packages they bring along.
function runtimePackages() {
  const seen = new Set();
  const queue = Object.keys(JSON.parse(readFileSync(join(webDir, 'package.json'), 'utf8')).dependencies ?? {});
  while (queue.length) {
    const name = queue.shift();
    if (seen.has(name)) continue;
    const manifest = join(webDir, 'node_modules', name, 'package.json');
    if (!existsSync(manifest)) continue;
    seen.add(name);
    queue.push(...Object.keys(JSON.parse(readFileSync(manifest, 'utf8')).dependencies ?? {}));
  }
  return [...seen].sort();
}

function licenceText(name) {
  const dir = join(webDir, 'node_modules', name);
  const file = readdirSync(dir).find((entry) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(entry));
  return file ? readFileSync(join(dir, file), 'utf8').trim() : '(no licence file shipped with the package)';
}

const hostLibraries = [
  ['GTK 3', 'LGPL-2.1-or-later'],
  ['WebKitGTK', 'LGPL-2.1-or-later and BSD-2-Clause'],
  ['GLib', 'LGPL-2.1-or-later'],
  ['libsoup', 'LGPL-2.0-or-later'],
  ['SQLite', 'public domain'],
  ['nlohmann/json', 'MIT'],
  ['libsodium', 'ISC'],
  ['Brotli', 'MIT'],
  ['ICU', 'Unicode-3.0'],
  ['libcurl', 'curl (MIT-style)'],
];

const parts = ['Tessavorin contains the following third-party components.', ''];
parts.push('Host libraries (linked from the operating system):');
for (const [name, licence] of hostLibraries) parts.push(`  ${name}: ${licence}`);
parts.push('', 'Page packages:', '');
for (const name of runtimePackages()) {
  const manifest = JSON.parse(readFileSync(join(webDir, 'node_modules', name, 'package.json'), 'utf8'));
  parts.push('='.repeat(72), `${name} ${manifest.version} (${manifest.license ?? 'see below'})`, '', licenceText(name), '');
}
writeFileSync(outFile, parts.join('\n') + '\n');
