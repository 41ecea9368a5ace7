// Build step writing THIRD_PARTY_NOTICES.txt beside the page: the licences of the host's
// libraries and the licence texts of the npm packages whose code the bundle actually contains,
// read from the modules of the emitted chunks (a package left out by tree shaking is not listed).
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import type { Plugin } from 'vite';

const hostLibraries: readonly (readonly [string, string])[] = [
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

interface ShippedPackage {
  name: string;
  version: string;
  license: string | undefined;
  directory: string;
}

/** The package folder of a module inside node_modules: the innermost folder with a named package.json. */
function packageOf(moduleId: string): ShippedPackage | null {
  const path = moduleId.replace(/^\0/, '').split('?')[0];
  if (!path.includes('/node_modules/')) return null;
  for (let directory = dirname(path); directory.includes('/node_modules/'); directory = dirname(directory)) {
    const manifestPath = join(directory, 'package.json');
    if (!existsSync(manifestPath)) continue;
    const manifest = JSON.parse(readFileSync(manifestPath, 'utf8')) as { name?: string; version?: string; license?: string };
    if (manifest.name) return { name: manifest.name, version: manifest.version ?? '', license: manifest.license, directory };
  }
  return null;
}

function licenceText(directory: string): string {
  const file = readdirSync(directory).find((entry) => /^(licen[cs]e|copying)(\.(md|txt))?$/i.test(entry));
  return file ? readFileSync(join(directory, file), 'utf8').trim() : '(no licence file shipped with the package)';
}

export function noticesText(packages: readonly ShippedPackage[]): string {
  const parts = ['Tessavorin contains the following third-party components.', ''];
  parts.push('Host libraries (linked from the operating system):');
  for (const [name, licence] of hostLibraries) parts.push(`  ${name}: ${licence}`);
  parts.push('', 'Page packages:', '');
  for (const item of packages) {
    parts.push('='.repeat(72), `${item.name} ${item.version} (${item.license ?? 'see below'})`, '', licenceText(item.directory), '');
  }
  return parts.join('\n') + '\n';
}

export function thirdPartyNotices(): Plugin {
  return {
    name: 'tessavorin-third-party-notices',
    apply: 'build',
    generateBundle(_options, bundle) {
      const shipped = new Map<string, ShippedPackage>();
      for (const output of Object.values(bundle)) {
        if (output.type !== 'chunk') continue;
        for (const [moduleId, rendered] of Object.entries(output.modules)) {
          if (rendered.renderedLength === 0) continue;
          const found = packageOf(moduleId);
          if (found) shipped.set(`${found.name}@${found.version}`, found);
        }
      }
      const packages = [...shipped.values()].sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
      this.emitFile({ type: 'asset', fileName: 'THIRD_PARTY_NOTICES.txt', source: noticesText(packages) });
    },
  };
}
