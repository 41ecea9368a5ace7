// Build step of the calendar layers' data packages. Writes the published holiday package and
// the built-in school package (each file with its manifest) into the page's assets under
// /data/holidays/ and /data/school/, written from the same tables and data the page uses and
// checked by the page's own package rules; gives the page the built-in school file's size and
// digest as the module "virtual:school-package-digest". The build fails when a package breaks
// a rule or the holiday file differs in count or size from what was published.
import { createHash } from 'node:crypto';
import type { Plugin } from 'vite';
import { holidayPackageRules } from '../src/layers/holidayPackage';
import {
  holidayFileText,
  publishedHolidayContent,
  publishedHolidayManifest,
  publishedHolidayPackage,
} from '../src/layers/holidayPublication';
import { defaultLayerSources } from '../src/layers/layerSources';
import { schoolPackageRules } from '../src/layers/schoolPackage';
import { builtInSchoolManifest, builtInSchoolText } from '../src/layers/schoolPublication';
import { validateDataPackage } from '../src/layers/validateDataPackage';

const virtualId = 'virtual:school-package-digest';

interface PackageFiles {
  folder: string;
  manifest: { file: string; bytes: number; sha256: string };
  text: string;
}

function digest(text: string): { bytes: number; sha256: string } {
  const bytes = Buffer.from(text, 'utf8');
  return { bytes: bytes.byteLength, sha256: createHash('sha256').update(bytes).digest('hex') };
}

export async function holidayPackageFiles(): Promise<PackageFiles> {
  const content = publishedHolidayContent();
  const text = holidayFileText(content);
  const { bytes, sha256 } = digest(text);
  const published = publishedHolidayPackage;
  if (content.entries.length !== published.entryCount || bytes !== published.bytes) {
    throw new Error(
      `holiday package: ${content.entries.length} entries, ${bytes} bytes; published ${published.entryCount} entries, ${published.bytes} bytes`,
    );
  }
  const manifest = publishedHolidayManifest(bytes, sha256);
  await validateDataPackage({ manifest, text }, holidayPackageRules(defaultLayerSources.holidaySourceHosts));
  return { folder: 'data/holidays', manifest, text };
}

export async function schoolPackageFiles(): Promise<PackageFiles> {
  const text = builtInSchoolText();
  const { bytes, sha256 } = digest(text);
  const manifest = builtInSchoolManifest(bytes, sha256);
  await validateDataPackage(
    { manifest, text },
    schoolPackageRules({
      sourceHosts: defaultLayerSources.schoolSourceHosts,
      datasetUrl: defaultLayerSources.schoolDatasetUrl,
      licenseUrl: defaultLayerSources.schoolLicenseUrl,
    }),
  );
  return { folder: 'data/school', manifest, text };
}

export function layerDataPackages(): Plugin {
  let school: Promise<PackageFiles> | null = null;
  const schoolFiles = () => (school ??= schoolPackageFiles());
  return {
    name: 'tessavorin-layer-data-packages',
    resolveId(id) {
      return id === virtualId ? `\0${virtualId}` : null;
    },
    async load(id) {
      if (id !== `\0${virtualId}`) return null;
      const { manifest } = await schoolFiles();
      const { bytes, sha256 } = manifest;
      return `export const builtInSchoolDigest = ${JSON.stringify({ bytes, sha256 })};\n`;
    },
    async generateBundle() {
      for (const files of [await holidayPackageFiles(), await schoolFiles()]) {
        this.emitFile({ type: 'asset', fileName: `${files.folder}/manifest.json`, source: `${JSON.stringify(files.manifest)}\n` });
        this.emitFile({ type: 'asset', fileName: `${files.folder}/${files.manifest.file}`, source: files.text });
      }
    },
  };
}
