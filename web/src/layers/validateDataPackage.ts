// The checks every package passes before it is adopted or trusted from the cache: exact
// members, the layer's manifest rules, the size and SHA-256 of the file's UTF-8 bytes against
// the manifest, then the layer's content rules on the parsed text.
import { DomainError } from '../errors/domainError';
import { exactMembers, packageLimits, type DataPackage, type PackageManifest } from './dataPackage';
import { utf8Bytes } from './packageBytes';
import { sha256Hex } from '../digest/sha256';

export interface PackageRules<Manifest extends PackageManifest, Content> {
  /** The layer's invalid-data error code. */
  readonly invalidCode: string;
  /** The manifest's normal form; throws the invalid-data error. */
  validateManifest(value: unknown): Manifest;
  /** The parsed file checked against the manifest; throws the invalid-data error. */
  validateContent(value: unknown, manifest: Manifest): Content;
}

export interface ValidPackage<Manifest extends PackageManifest, Content> {
  package: DataPackage<Manifest>;
  content: Content;
}

/** Throws the invalid-data error unless the bytes have the manifest's length and digest. */
export async function assertFileMatches(bytes: Uint8Array, manifest: PackageManifest, invalidCode: string): Promise<void> {
  if (bytes.byteLength !== manifest.bytes || bytes.byteLength > packageLimits.fileBytes) {
    throw new DomainError(invalidCode, 'text');
  }
  if ((await sha256Hex(bytes)) !== manifest.sha256) throw new DomainError(invalidCode, 'text');
}

export async function validateDataPackage<Manifest extends PackageManifest, Content>(
  value: unknown,
  rules: PackageRules<Manifest, Content>,
): Promise<ValidPackage<Manifest, Content>> {
  const code = rules.invalidCode;
  const pair = exactMembers(value, ['manifest', 'text'], code, 'package');
  const manifest = rules.validateManifest(pair.manifest);
  const text = pair.text;
  if (typeof text !== 'string' || text.length > packageLimits.fileBytes) throw new DomainError(code, 'text');
  await assertFileMatches(utf8Bytes(text), manifest, code);
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new DomainError(code, 'text');
  }
  const content = rules.validateContent(parsed, manifest);
  return { package: { manifest, text }, content };
}
