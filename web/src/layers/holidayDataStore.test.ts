import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { describe, expect, it } from 'vitest';
import type { DataPackage } from './dataPackage';
import type { HolidayEntry } from './holidayEntry';
import { HolidayDataStore, holidayEndpoints, holidayPackageCache } from './holidayDataStore';
import type { HolidayManifest } from './holidayPackage';
import { defaultLayerSources } from './layerSources';
import { fakeFetch, holidayPackage, type Served } from './testPackages';

const host = 'https://data.example.test';
const sourceHosts = defaultLayerSources.holidaySourceHosts;
const spring: HolidayEntry = { date: '2027-02-06', region: 'CN', kind: 'holiday', festival: 'spring' };
const coverage: HolidayManifest['coverage'] = [{ region: 'CN', years: [2027] }];
let databases = 0;

function routes(pkg: DataPackage<HolidayManifest>, manifest: object = pkg.manifest): Record<string, Served> {
  return {
    [host + holidayEndpoints.manifest]: { body: JSON.stringify(manifest) },
    [host + holidayEndpoints.folder + pkg.manifest.file]: { body: pkg.text },
  };
}

function setup(served: Record<string, Served>, databaseName = `holidays-${(databases += 1)}`, withCache = true) {
  const fetchFunction = fakeFetch(served);
  const cache = withCache ? holidayPackageCache(sourceHosts, databaseName) : null;
  const store = new HolidayDataStore({ cache, fetch: fetchFunction, host, sourceHosts });
  return { store, fetchFunction, cache, databaseName };
}

async function storedValue(databaseName: string): Promise<any> {
  const database = await openDB(databaseName, 1);
  try {
    return await database.get('packages', 'active');
  } finally {
    database.close();
  }
}

async function putValue(databaseName: string, value: unknown): Promise<void> {
  const database = await openDB(databaseName, 1, { upgrade: (db) => void db.createObjectStore('packages') });
  await database.put('packages', value, 'active');
  database.close();
}

describe('HolidayDataStore', () => {
  it('covers nothing before the first adoption and keeps its phase when nothing is stored', async () => {
    const { store } = setup({});
    await store.initialize();
    expect(store.getSnapshot()).toEqual({ phase: 'idle', manifest: null });
    expect(store.covers('CN', 2026)).toBe(false);
    expect(store.query('CN', '2026-10-01')).toEqual([]);
  });

  it('adopts a newer package, tells its listeners, and keeps the replaced one as previous', async () => {
    const first = await holidayPackage([spring], coverage);
    const { store, databaseName, cache } = setup(routes(first));
    const phases: string[] = [];
    store.subscribe(() => phases.push(store.getSnapshot().phase));
    await store.check();
    expect(phases).toEqual(['checking', 'downloading', 'validating', 'updated']);
    expect(store.covers('CN', 2027)).toBe(true);
    expect(store.query('CN', '2027-02-06')).toEqual([spring]);
    expect(store.getSnapshot().manifest).toEqual(first.manifest);

    const second = await holidayPackage([spring, { ...spring, date: '2027-02-07' }], coverage, { version: 2027020101 });
    const next = new HolidayDataStore({ cache, fetch: fakeFetch(routes(second)), host, sourceHosts });
    await next.check();
    expect(next.getSnapshot().phase).toBe('updated');
    const stored = await storedValue(databaseName);
    expect(stored.active.manifest.version).toBe(2027020101);
    expect(stored.previous).toEqual(first);
  });

  it('answers "current" for the same version and digest without downloading', async () => {
    const pkg = await holidayPackage([spring], coverage);
    const { store, fetchFunction } = setup(routes(pkg));
    await store.check();
    await store.check();
    expect(store.getSnapshot().phase).toBe('current');
    expect(fetchFunction.requests.filter((request) => request.endsWith(pkg.manifest.file))).toHaveLength(1);
  });

  it('fails on the same version with another digest, and on a lower version, keeping its data', async () => {
    const pkg = await holidayPackage([spring], coverage);
    const { store, cache } = setup(routes(pkg));
    await store.check();
    for (const changes of [{ sha256: 'a'.repeat(64) }, { version: 2026010101 }]) {
      const other = new HolidayDataStore({ cache, fetch: fakeFetch(routes(pkg, { ...pkg.manifest, ...changes })), host, sourceHosts });
      await other.initialize();
      await other.check();
      expect(other.getSnapshot().phase).toBe('failed');
      expect(other.covers('CN', 2027)).toBe(true);
    }
  });

  it('falls back to the previous copy when the active one is damaged, and to nothing when both are', async () => {
    const first = await holidayPackage([spring], coverage);
    const second = await holidayPackage([spring], [{ region: 'CN', years: [2027] }], { version: 2027020101 });
    const { databaseName, store: firstStore } = setup(routes(first));
    await firstStore.check();
    const { cache } = setup({}, databaseName);
    await new HolidayDataStore({ cache, fetch: fakeFetch(routes(second)), host, sourceHosts }).check();

    const stored = await storedValue(databaseName);
    await putValue(databaseName, { ...stored, active: { ...stored.active, text: stored.active.text.replace('spring', 'lantern') } });
    const reloaded = setup({}, databaseName).store;
    await reloaded.initialize();
    expect(reloaded.getSnapshot()).toEqual({ phase: 'idle', manifest: first.manifest });

    await putValue(databaseName, { active: null, previous: { manifest: first.manifest, text: '' } });
    const broken = setup({}, databaseName).store;
    await broken.initialize();
    expect(broken.getSnapshot()).toEqual({ phase: 'failed', manifest: null });
    expect(broken.covers('CN', 2027)).toBe(false);
  });

  it('adopts a file of exactly 2,097,152 bytes and refuses one byte more', async () => {
    const json = JSON.stringify({ schemaVersion: 1, entries: [spring] });
    for (const [size, phase] of [[2_097_152, 'updated'], [2_097_153, 'failed']] as const) {
      const text = `${json}${' '.repeat(size - json.length - 1)}\n`;
      const pkg = await holidayPackage([spring], coverage, {}, text);
      const { store } = setup(routes(pkg));
      await store.check();
      expect(store.getSnapshot().phase).toBe(phase);
    }
  });

  it('runs one check at a time', async () => {
    const pkg = await holidayPackage([spring], coverage);
    const { store, fetchFunction } = setup(routes(pkg));
    await Promise.all([store.check(), store.check()]);
    expect(fetchFunction.requests).toHaveLength(2);
  });

  it('fails without a database after downloading, and offers nothing without a host', async () => {
    const pkg = await holidayPackage([spring], coverage);
    const { store } = setup(routes(pkg), undefined, false);
    await store.check();
    expect(store.getSnapshot().phase).toBe('failed');
    expect(store.covers('CN', 2027)).toBe(false);

    const fetchFunction = fakeFetch(routes(pkg));
    const offline = new HolidayDataStore({ cache: null, fetch: fetchFunction, host: '', sourceHosts });
    await offline.check();
    expect(offline.updatesOffered).toBe(false);
    expect(fetchFunction.requests).toEqual([]);
  });

  it('lets only one of two pages committing at once write', async () => {
    const databaseName = `holidays-${(databases += 1)}`;
    const a = await holidayPackage([spring], coverage, { version: 2027020101 });
    const b = await holidayPackage([spring], coverage, { version: 2027030101 });
    const results = await Promise.allSettled([
      holidayPackageCache(sourceHosts, databaseName).commit(a),
      holidayPackageCache(sourceHosts, databaseName).commit(b),
    ]);
    expect(results.map((result) => result.status).sort()).toEqual(['fulfilled', 'rejected']);
    expect(results.find((result) => result.status === 'rejected')).toMatchObject({ reason: { code: 'HOLIDAY_CACHE_WRITE_FAILED' } });
  });

  it('refuses a commit over a stored value of the wrong shape', async () => {
    const { databaseName, cache } = setup({});
    await putValue(databaseName, { active: null });
    await expect(cache!.commit(await holidayPackage([spring], coverage))).rejects.toMatchObject({ code: 'HOLIDAY_CACHE_WRITE_FAILED' });
  });
});
