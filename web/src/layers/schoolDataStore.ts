// The page's French school-holiday package: the built-in package until a valid successor is
// adopted, the content the marks read, and the load, daily check and update operations over
// the package cache. Not for several threads; one object per page.
import { DomainError } from '../errors/domainError';
import { validateInstant } from '../time/instant';
import { isInvalidData, packageLimits, type DataPackage, type PackagePhase } from './dataPackage';
import type { FetchFunction } from './fetchBoundedText';
import { IndexedDbPackageCache, type PackageCache } from './packageCache';
import { fetchPackageFile, fetchPackageManifest } from './packageDownload';
import { assertSuccessor } from './packageSuccession';
import {
  SCHOOL_DATA_INVALID,
  schoolCoverageKeys,
  schoolPackageRules,
  type SchoolContent,
  type SchoolCoverage,
  type SchoolManifest,
  type SchoolSourceRules,
} from './schoolPackage';
import { SnapshotStore } from './snapshotStore';
import { validateDataPackage } from './validateDataPackage';

export type SchoolError = 'SCHOOL_DATA_INVALID' | 'SCHOOL_UPDATE_FAILED';

export interface SchoolSnapshot {
  readonly phase: PackagePhase;
  readonly error: SchoolError | null;
  readonly checkedAt: string | null;
  readonly version: number;
  readonly coverage: readonly SchoolCoverage[];
  readonly generatedAt: string;
}

export const schoolEndpoints = Object.freeze({
  manifest: '/tessavorin/data/school/manifest.json',
  folder: '/tessavorin/data/school/',
});

export const schoolDatabaseName = 'tessavorin-public-schools-v1';

/** A check runs at most once in this period unless the user asks. */
export const schoolCheckInterval = 86_400_000;

export interface SchoolDataStoreOptions {
  /** The browser database, or null where there is none. */
  cache: PackageCache<SchoolManifest> | null;
  fetch: FetchFunction;
  builtIn: DataPackage<SchoolManifest>;
  /** Milliseconds since the epoch. */
  clock: () => number;
  /** The data-package host (an https origin); "" offers no download. */
  host: string;
  rules: SchoolSourceRules;
  checkMilliseconds?: number;
}

function successorRule(candidate: SchoolManifest, current: SchoolManifest): void {
  assertSuccessor(candidate, current, SCHOOL_DATA_INVALID, schoolCoverageKeys);
}

export function schoolPackageCache(rules: SchoolSourceRules, databaseName = schoolDatabaseName) {
  const packageRules = schoolPackageRules(rules);
  return new IndexedDbPackageCache<SchoolManifest>({
    databaseName,
    key: 'state',
    keepsCheckedAt: true,
    writeFailedCode: 'SCHOOL_CACHE_WRITE_FAILED',
    blockedCode: 'SCHOOL_CACHE_BLOCKED',
    validate: async (value) => (await validateDataPackage(value, packageRules)).package,
    assertSuccessor: successorRule,
    revalidateCandidate: true,
  });
}

function instantOrNull(value: unknown): string | null {
  try {
    return typeof value === 'string' ? (validateInstant(value), value) : null;
  } catch {
    return null;
  }
}

const emptyContent: SchoolContent = Object.freeze({ schemaVersion: 1, entries: [], mappings: [] }) as SchoolContent;

export class SchoolDataStore extends SnapshotStore<SchoolSnapshot> {
  private active: DataPackage<SchoolManifest>;
  private content: SchoolContent;
  private busy = false;
  private loading: Promise<void> | null = null;
  private readonly rules;

  constructor(private readonly options: SchoolDataStoreOptions) {
    const builtIn = options.builtIn;
    super(
      Object.freeze({
        phase: 'idle',
        error: null,
        checkedAt: null,
        version: builtIn.manifest.version,
        coverage: builtIn.manifest.coverage,
        generatedAt: builtIn.manifest.generatedAt,
      }),
    );
    this.rules = schoolPackageRules(options.rules);
    this.active = builtIn;
    try {
      const manifest = this.rules.validateManifest(builtIn.manifest);
      this.content = this.rules.validateContent(JSON.parse(builtIn.text), manifest);
    } catch {
      this.content = emptyContent;
      this.publish({ phase: 'failed', error: SCHOOL_DATA_INVALID });
    }
  }

  get updatesOffered(): boolean {
    return this.options.host !== '';
  }

  /** The content of the active package. */
  getData(): SchoolContent {
    return this.content;
  }

  getCoverage(): readonly SchoolCoverage[] {
    return this.active.manifest.coverage;
  }

  initialize(): Promise<void> {
    this.loading ??= this.load();
    return this.loading;
  }

  async load(): Promise<void> {
    try {
      await validateDataPackage(this.options.builtIn, this.rules);
      const cache = this.options.cache;
      const stored = cache === null ? undefined : await cache.read();
      if (stored === undefined) return;
      const state = (typeof stored === 'object' && stored !== null ? stored : {}) as Record<string, unknown>;
      const checkedAt = instantOrNull(state.checkedAt);
      const candidates = [state.active, state.previous].filter((candidate) => candidate !== null && candidate !== undefined);
      for (const candidate of candidates) {
        try {
          const valid = await validateDataPackage(candidate, this.rules);
          successorRule(valid.package.manifest, this.options.builtIn.manifest);
          this.adopt(valid.package, valid.content);
          this.publish({ phase: 'idle', error: null, checkedAt });
          return;
        } catch {
          // damaged or older than the built-in package: try the next one
        }
      }
      if (candidates.length > 0 || typeof stored !== 'object' || stored === null) throw new DomainError(SCHOOL_DATA_INVALID);
      this.publish({ phase: 'idle', error: null, checkedAt });
    } catch {
      this.publish({ phase: 'failed', error: SCHOOL_DATA_INVALID });
    }
  }

  /** Checks unless the last check is less than 24 hours old; a check time in the future does not count. */
  async checkIfDue(): Promise<void> {
    await this.initialize();
    const checkedAt = this.getSnapshot().checkedAt;
    if (checkedAt !== null) {
      const elapsed = this.options.clock() - Date.parse(checkedAt);
      if (elapsed >= 0 && elapsed < schoolCheckInterval) return;
    }
    await this.check();
  }

  async check(): Promise<void> {
    if (this.busy || !this.updatesOffered) return;
    this.busy = true;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), this.options.checkMilliseconds ?? packageLimits.checkMilliseconds);
    try {
      await this.initialize();
      const checkedAt = new Date(this.options.clock()).toISOString();
      this.publish({ phase: 'checking', checkedAt });
      const cache = this.options.cache;
      if (cache !== null) await cache.markChecked(checkedAt);

      const { host, fetch } = this.options;
      const source = { host, endpoints: schoolEndpoints, fetch, signal: controller.signal, rules: this.rules };
      const manifest = await fetchPackageManifest(source);
      successorRule(manifest, this.active.manifest);
      if (manifest.version === this.active.manifest.version) {
        this.publish({ phase: 'current', error: null });
        return;
      }
      this.publish({ phase: 'downloading' });
      const valid = await fetchPackageFile(source, manifest, () => this.publish({ phase: 'validating' }));
      if (cache === null) throw new DomainError('SCHOOL_CACHE_WRITE_FAILED');
      await cache.commit(valid.package);
      this.adopt(valid.package, valid.content);
      this.publish({ phase: 'updated', error: null });
    } catch (error) {
      this.publish({ phase: 'failed', error: isInvalidData(error, SCHOOL_DATA_INVALID) ? SCHOOL_DATA_INVALID : 'SCHOOL_UPDATE_FAILED' });
    } finally {
      clearTimeout(timer);
      this.busy = false;
    }
  }

  private adopt(active: DataPackage<SchoolManifest>, content: SchoolContent): void {
    this.active = active;
    this.content = content;
    this.publish({ version: active.manifest.version, coverage: active.manifest.coverage, generatedAt: active.manifest.generatedAt });
  }
}
