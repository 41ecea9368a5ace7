// What the holiday and school layers share about data packages: the stored pair of a
// manifest and its file text, the size limits, and the exact-members rule of every object.
import { DomainError } from '../errors/domainError';
import { isJsonObject, type JsonObject } from '../record/objectKeys';

/** The stored form of a package: its validated manifest and the file text as received. */
export interface DataPackage<Manifest = PackageManifest> {
  manifest: Manifest;
  text: string;
}

/** The members every package manifest has; each layer adds its own. */
export interface PackageManifest {
  schemaVersion: 1;
  version: number;
  generatedAt: string;
  sourceUrls: string[];
  bytes: number;
  sha256: string;
  file: string;
}

export const packageLimits = Object.freeze({
  manifestBytes: 65_536,
  fileBytes: 2_097_152,
  checkMilliseconds: 20_000,
});

export const SHA256_PATTERN = /^[0-9a-f]{64}$/;

export type PackagePhase = 'idle' | 'checking' | 'current' | 'downloading' | 'validating' | 'updated' | 'failed';

/**
 * An object with exactly the listed members, no fewer and no more; else the layer's
 * invalid-data error with the object's field.
 */
export function exactMembers(value: unknown, members: readonly string[], code: string, field: string): JsonObject {
  if (!isJsonObject(value)) throw new DomainError(code, field);
  const actual = Object.keys(value).sort();
  const expected = [...members].sort();
  if (actual.length !== expected.length || actual.some((member, i) => member !== expected[i])) {
    throw new DomainError(code, field);
  }
  return value;
}

export function isSafeIntegerInRange(value: unknown, min: number, max: number): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value >= min && value <= max;
}

/** Whether an error is the layer's invalid-data refusal (as opposed to a network or storage failure). */
export function isInvalidData(error: unknown, code: string): boolean {
  return error instanceof DomainError && error.code === code;
}
