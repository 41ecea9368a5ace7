// The download steps of a package update: the host's manifest read and checked, then the file
// it names fetched and checked against it, both under the layer's size limits and rules.
import { packageLimits, type PackageManifest } from './dataPackage';
import { fetchBoundedBytes, fetchBoundedText, type FetchFunction } from './fetchBoundedText';
import { decodeUtf8Exactly } from './packageBytes';
import { assertFileMatches, validateDataPackage, type PackageRules, type ValidPackage } from './validateDataPackage';

export interface PackageSource<Manifest extends PackageManifest, Content> {
  /** The data-package host (an https origin). */
  readonly host: string;
  readonly endpoints: { readonly manifest: string; readonly folder: string };
  readonly fetch: FetchFunction;
  readonly signal: AbortSignal;
  readonly rules: PackageRules<Manifest, Content>;
}

/** The host's current manifest in its normal form; throws the invalid-data error. */
export async function fetchPackageManifest<Manifest extends PackageManifest, Content>(
  source: PackageSource<Manifest, Content>,
): Promise<Manifest> {
  const text = await fetchBoundedText(
    source.host + source.endpoints.manifest,
    packageLimits.manifestBytes,
    source.fetch,
    source.signal,
    source.rules.invalidCode,
  );
  return source.rules.validateManifest(JSON.parse(text));
}

/** The file `manifest` names, checked against it; `validating` is called once it has arrived. */
export async function fetchPackageFile<Manifest extends PackageManifest, Content>(
  source: PackageSource<Manifest, Content>,
  manifest: Manifest,
  validating: () => void,
): Promise<ValidPackage<Manifest, Content>> {
  const code = source.rules.invalidCode;
  const bytes = await fetchBoundedBytes(
    source.host + source.endpoints.folder + manifest.file,
    packageLimits.fileBytes,
    source.fetch,
    source.signal,
    code,
  );
  validating();
  await assertFileMatches(bytes, manifest, code);
  return validateDataPackage({ manifest, text: decodeUtf8Exactly(bytes) }, source.rules);
}
