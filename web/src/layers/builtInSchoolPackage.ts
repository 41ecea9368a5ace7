// The built-in school package as the page ships it: the file text and its manifest, whose size
// and digest the build computed from that text.
import { builtInSchoolDigest } from 'virtual:school-package-digest';
import type { DataPackage } from './dataPackage';
import type { SchoolManifest } from './schoolPackage';
import { builtInSchoolManifest, builtInSchoolText } from './schoolPublication';

export const builtInSchoolPackage: DataPackage<SchoolManifest> = Object.freeze({
  manifest: builtInSchoolManifest(builtInSchoolDigest.bytes, builtInSchoolDigest.sha256),
  text: builtInSchoolText(),
});
