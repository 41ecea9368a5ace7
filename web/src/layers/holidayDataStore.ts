// The page's public-holiday package: the adopted package (none until the first download), its
// entries by region and date, and the load and update-check operations over the package cache.
// Not for several threads; one object per page.
import { DomainError } from '../errors/domainError';
import { exactMembers, packageLimits, type DataPackage, type PackagePhase } from './dataPackage';
import type { FetchFunction } from './fetchBoundedText';
import type { HolidayRegion } from './festivals';
import type { HolidayEntry, HolidayPackageReader } from './holidayEntry';
import { HOLIDAY_DATA_INVALID, holidayPackageRules, type HolidayContent, type HolidayManifest } from './holidayPackage';
import { IndexedDbPackageCache, type PackageCache } from './packageCache';
import { fetchPackageFile, fetchPackageManifest } from './packageDownload';
import { assertSuccessor } from './packageSuccession';
import { SnapshotStore } from './snapshotStore';
import { validateDataPackage } from './validateDataPackage';

export interface HolidaySnapshot {
  readonly phase: PackagePhase;
  readonly manifest: HolidayManifest | null;
}

export const holidayEndpoints = Object.freeze({
  manifest: '/tessavorin/data/holidays/manifest.json',
  folder: '/tessavorin/data/holidays/',
});

export const holidayDatabaseName = 'tessavorin-public-holidays-v1';

export interface HolidayDataStoreOptions {
  /** The browser database, or null where there is none. */
  cache: PackageCache<HolidayManifest> | null;
  fetch: FetchFunction;
  /** The data-package host (an https origin); "" offers no download. */
  host: string;
  sourceHosts: readonly string[];
  checkMilliseconds?: number;
}

export function holidayPackageCache(sourceHosts: readonly string[], databaseName = holidayDatabaseName) {
  const rules = holidayPackageRules(sourceHosts);
  return new IndexedDbPackageCache<HolidayManifest>({
    databaseName,
    key: 'active',
    keepsCheckedAt: false,
    writeFailedCode: 'HOLIDAY_CACHE_WRITE_FAILED',
    blockedCode: 'HOLIDAY_CACHE_BLOCKED',
    validate: async (value) => (await validateDataPackage(value, rules)).package,
    assertSuccessor: (candidate, current) => assertSuccessor(candidate, current, HOLIDAY_DATA_INVALID),
    revalidateCandidate: false,
  });
}

export class HolidayDataStore extends SnapshotStore<HolidaySnapshot> implements HolidayPackageReader {
  private active: DataPackage<HolidayManifest> | null = null;
  private covered = new Set<string>();
  private byDay = new Map<string, HolidayEntry[]>();
  private busy = false;
  private loading: Promise<void> | null = null;
  private readonly rules;

  constructor(private readonly options: HolidayDataStoreOptions) {
    super(Object.freeze({ phase: 'idle', manifest: null }));
    this.rules = holidayPackageRules(options.sourceHosts);
  }

  /** Whether this build can download packages at all. */
  get updatesOffered(): boolean {
    return this.options.host !== '';
  }

  covers = (region: HolidayRegion, year: number): boolean => this.covered.has(`${region}/${year}`);

  query = (region: HolidayRegion, date: string): readonly HolidayEntry[] => this.byDay.get(`${region}/${date}`) ?? [];

  initialize(): Promise<void> {
    this.loading ??= this.load();
    return this.loading;
  }

  async load(): Promise<void> {
    try {
      const cache = this.options.cache;
      const stored = cache === null ? undefined : await cache.read();
      if (stored === undefined) return;
      const pair = exactMembers(stored, ['active', 'previous'], HOLIDAY_DATA_INVALID, 'stored');
      for (const candidate of [pair.active, pair.previous]) {
        try {
          const valid = await validateDataPackage(candidate, this.rules);
          this.adopt(valid.package, valid.content);
          this.publish({ phase: 'idle', manifest: valid.package.manifest });
          return;
        } catch {
          // damaged: try the previous copy
        }
      }
      throw new DomainError(HOLIDAY_DATA_INVALID, 'stored');
    } catch {
      this.adopt(null, null);
      this.publish({ phase: 'failed', manifest: null });
    }
  }

  async check(): Promise<void> {
    if (this.busy || !this.updatesOffered) return;
    this.busy = true;
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), this.options.checkMilliseconds ?? packageLimits.checkMilliseconds);
    try {
      await this.initialize();
      this.publish({ phase: 'checking' });
      const { host, fetch } = this.options;
      const source = { host, endpoints: holidayEndpoints, fetch, signal: controller.signal, rules: this.rules };
      const manifest = await fetchPackageManifest(source);
      const active = this.active;
      if (active !== null) {
        assertSuccessor(manifest, active.manifest, HOLIDAY_DATA_INVALID);
        if (manifest.version === active.manifest.version) {
          this.publish({ phase: 'current' });
          return;
        }
      }
      this.publish({ phase: 'downloading' });
      const valid = await fetchPackageFile(source, manifest, () => this.publish({ phase: 'validating' }));
      const cache = this.options.cache;
      if (cache === null) throw new DomainError('HOLIDAY_CACHE_WRITE_FAILED');
      await cache.commit(valid.package);
      this.adopt(valid.package, valid.content);
      this.publish({ phase: 'updated', manifest: valid.package.manifest });
    } catch {
      this.publish({ phase: 'failed' });
    } finally {
      clearTimeout(timer);
      this.busy = false;
    }
  }

  private adopt(active: DataPackage<HolidayManifest> | null, content: HolidayContent | null): void {
    this.active = active;
    this.covered = new Set(active?.manifest.coverage.flatMap((item) => item.years.map((year) => `${item.region}/${year}`)));
    this.byDay = new Map();
    for (const entry of content?.entries ?? []) {
      const key = `${entry.region}/${entry.date}`;
      const list = this.byDay.get(key);
      if (list === undefined) this.byDay.set(key, [entry]);
      else list.push(entry);
    }
  }
}
