// The adoption rule between a candidate package and the one it would replace.
import { DomainError } from '../errors/domainError';
import type { PackageManifest } from './dataPackage';

/**
 * Refuses a lower version, and the same version with another digest. With `coverageKeys`
 * (school packages), also refuses a candidate that drops a coverage pair of the current one.
 */
export function assertSuccessor<Manifest extends PackageManifest>(
  candidate: Manifest,
  current: Manifest,
  invalidCode: string,
  coverageKeys?: (manifest: Manifest) => readonly string[],
): void {
  if (candidate.version < current.version) throw new DomainError(invalidCode, 'manifest.version');
  if (candidate.version === current.version && candidate.sha256 !== current.sha256) {
    throw new DomainError(invalidCode, 'manifest.sha256');
  }
  if (coverageKeys !== undefined) {
    const kept = new Set(coverageKeys(candidate));
    if (coverageKeys(current).some((key) => !kept.has(key))) throw new DomainError(invalidCode, 'manifest.coverage');
  }
}
