// The data packages the build writes into the page's assets, each checked by the page's own
// package rules: the published holiday package, which must hold exactly the entry count and
// size it was published with, and the built-in school package.
import { holidayPackageRules } from './holidayPackage';
import { holidayFileText, publishedHolidayContent, publishedHolidayManifest, publishedHolidayPackage } from './holidayPublication';
import { defaultLayerSources } from './layerSources';
import { utf8Bytes } from './packageBytes';
import { sha256Hex } from '../digest/sha256';
import { schoolPackageRules } from './schoolPackage';
import { builtInSchoolManifest, builtInSchoolText } from './schoolPublication';
import { validateDataPackage } from './validateDataPackage';

export interface PackageFiles {
  /** The asset folder, such as "data/holidays". */
  folder: string;
  manifest: { file: string; bytes: number; sha256: string };
  text: string;
}

async function digest(text: string): Promise<{ bytes: number; sha256: string }> {
  const bytes = utf8Bytes(text);
  return { bytes: bytes.byteLength, sha256: await sha256Hex(bytes) };
}

export async function holidayPackageFiles(): Promise<PackageFiles> {
  const content = publishedHolidayContent();
  const text = holidayFileText(content);
  const { bytes, sha256 } = await digest(text);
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
  const { bytes, sha256 } = await digest(text);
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
