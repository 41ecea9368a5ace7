// Build step of the calendar layers' data packages: writes the published holiday package and
// the built-in school package (each file with its manifest) into the page's assets under
// /data/holidays/ and /data/school/, and gives the page the built-in school file's size and
// digest as the module "virtual:school-package-digest". The packages are written by the page's
// own modules (src/layers/publishedPackages.ts), so the build fails whenever they break a rule.
import { fileURLToPath } from 'node:url';
import { runnerImport, type Plugin } from 'vite';
import type { PackageFiles } from '../src/layers/publishedPackages';

type Publisher = typeof import('../src/layers/publishedPackages');

const virtualId = 'virtual:school-package-digest';
const publisherPath = fileURLToPath(new URL('../src/layers/publishedPackages.ts', import.meta.url));

async function publisher(): Promise<Publisher> {
  const { module } = await runnerImport<Publisher>(publisherPath, { configFile: false, logLevel: 'error' });
  return module;
}

export function layerDataPackages(): Plugin {
  let school: Promise<PackageFiles> | null = null;
  const schoolFiles = () => (school ??= publisher().then((module) => module.schoolPackageFiles()));
  return {
    name: 'tessavorin-layer-data-packages',
    resolveId(id) {
      return id === virtualId ? `\0${virtualId}` : null;
    },
    async load(id) {
      if (id !== `\0${virtualId}`) return null;
      const { bytes, sha256 } = (await schoolFiles()).manifest;
      return `export const builtInSchoolDigest = ${JSON.stringify({ bytes, sha256 })};\n`;
    },
    async generateBundle() {
      const holidays = await (await publisher()).holidayPackageFiles();
      for (const files of [holidays, await schoolFiles()]) {
        this.emitFile({ type: 'asset', fileName: `${files.folder}/manifest.json`, source: `${JSON.stringify(files.manifest)}\n` });
        this.emitFile({ type: 'asset', fileName: `${files.folder}/${files.manifest.file}`, source: files.text });
      }
    },
  };
}
