import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { describe, expect, it } from 'vitest';
import type { DataPackage } from './dataPackage';
import { SchoolDataStore, schoolEndpoints, schoolPackageCache } from './schoolDataStore';
import type { SchoolManifest } from './schoolPackage';
import { builtInSchoolContent, builtInSchoolManifest, builtInSchoolText } from './schoolPublication';
import { digestOf, fakeFetch, schoolPackage, schoolRules, type Served } from './testPackages';

const host = 'https://data.example.test';
const hour = 3_600_000;
let databases = 0;

async function builtIn(): Promise<DataPackage<SchoolManifest>> {
  const text = builtInSchoolText();
  const { bytes, sha256 } = await digestOf(text);
  return { manifest: builtInSchoolManifest(bytes, sha256), text };
}

function routes(pkg: DataPackage<SchoolManifest>, manifest: object = pkg.manifest): Record<string, Served> {
  return {
    [host + schoolEndpoints.manifest]: { body: JSON.stringify(manifest) },
    [host + schoolEndpoints.folder + pkg.manifest.file]: { body: pkg.text },
  };
}

async function setup(served: Record<string, Served>, options: { now?: number; databaseName?: string; builtInPackage?: DataPackage<SchoolManifest> } = {}) {
  const databaseName = options.databaseName ?? `schools-${(databases += 1)}`;
  const fetchFunction = fakeFetch(served);
  let now = options.now ?? Date.parse('2026-12-01T08:00:00Z');
  const store = new SchoolDataStore({
    cache: schoolPackageCache(schoolRules, databaseName),
    fetch: fetchFunction,
    builtIn: options.builtInPackage ?? (await builtIn()),
    clock: () => now,
    host,
    rules: schoolRules,
  });
  return { store, fetchFunction, databaseName, advance: (ms: number) => (now += ms) };
}

async function stored(databaseName: string): Promise<any> {
  const database = await openDB(databaseName, 1);
  try {
    return await database.get('packages', 'state');
  } finally {
    database.close();
  }
}

const newer = () => schoolPackage(builtInSchoolContent(), { version: 2026092801 });

describe('SchoolDataStore', () => {
  it('starts on the built-in package', async () => {
    const { store } = await setup({});
    const pkg = await builtIn();
    expect(store.getSnapshot()).toEqual({
      phase: 'idle',
      error: null,
      checkedAt: null,
      version: pkg.manifest.version,
      coverage: pkg.manifest.coverage,
      generatedAt: pkg.manifest.generatedAt,
    });
    await store.initialize();
    expect(store.getSnapshot().phase).toBe('idle');
    expect(store.getData().entries).toHaveLength(18);
  });

  it('records the check time before asking, adopts a successor and keeps the time through the commit', async () => {
    const pkg = await newer();
    const { store, databaseName } = await setup(routes(pkg));
    await store.check();
    expect(store.getSnapshot()).toMatchObject({ phase: 'updated', error: null, version: 2026092801, checkedAt: '2026-12-01T08:00:00.000Z' });
    const state = await stored(databaseName);
    expect(state.checkedAt).toBe('2026-12-01T08:00:00.000Z');
    expect(state.active.manifest.version).toBe(2026092801);
    expect(state.previous).toBeNull();

    const reloaded = (await setup({}, { databaseName })).store;
    await reloaded.initialize();
    expect(reloaded.getSnapshot()).toMatchObject({ phase: 'idle', version: 2026092801, checkedAt: '2026-12-01T08:00:00.000Z' });
  });

  it('checks at most once a day unless the last check lies in the future', async () => {
    const pkg = await newer();
    const { store, fetchFunction, advance } = await setup(routes(pkg, { ...pkg.manifest, sha256: 'f'.repeat(64), version: 1 }));
    await store.checkIfDue();
    expect(fetchFunction.requests).toHaveLength(1);
    advance(23 * hour);
    await store.checkIfDue();
    expect(fetchFunction.requests).toHaveLength(1);
    advance(hour);
    await store.checkIfDue();
    expect(fetchFunction.requests).toHaveLength(2);
    advance(-48 * hour);
    await store.checkIfDue();
    expect(fetchFunction.requests).toHaveLength(3);
  });

  it('refuses a successor that drops a covered pair, even at a higher version', async () => {
    const content = builtInSchoolContent();
    const manifest = builtInSchoolManifest(0, '');
    const dropped = {
      ...content,
      entries: content.entries.filter((entry) => entry.calendarId !== 'zone-c'),
      mappings: content.mappings.filter((mapping) => mapping.calendarId !== 'zone-c'),
    };
    const pkg = await schoolPackage(dropped, { version: 2026092801, coverage: manifest.coverage.filter((item) => item.calendarId !== 'zone-c') });
    const { store } = await setup(routes(pkg));
    await store.check();
    expect(store.getSnapshot()).toMatchObject({ phase: 'failed', error: 'SCHOOL_DATA_INVALID' });
    expect(store.getData().entries).toHaveLength(18);
  });

  it('tells a refused package from a failed request', async () => {
    const pkg = await newer();
    const same = await builtIn();
    const cases: [Record<string, Served>, string, string | null][] = [
      [{}, 'failed', 'SCHOOL_UPDATE_FAILED'],
      [{ [host + schoolEndpoints.manifest]: { body: 'not json' } }, 'failed', 'SCHOOL_UPDATE_FAILED'],
      [routes(pkg, { ...pkg.manifest, bytes: pkg.manifest.bytes + 1 }), 'failed', 'SCHOOL_DATA_INVALID'],
      [routes(same, { ...same.manifest, sha256: 'e'.repeat(64) }), 'failed', 'SCHOOL_DATA_INVALID'],
      [routes(same), 'current', null],
    ];
    for (const [served, phase, error] of cases) {
      const { store, fetchFunction } = await setup(served);
      await store.check();
      expect(store.getSnapshot()).toMatchObject({ phase, error });
      if (phase === 'current') expect(fetchFunction.requests).toHaveLength(1);
    }
  });

  it('ignores a stored package older than a newer built-in one, and reports unusable stored packages', async () => {
    const pkg = await newer();
    const { store, databaseName } = await setup(routes(pkg));
    await store.check();
    const newerBuiltIn = await schoolPackage(builtInSchoolContent(), { version: 2026100101 });
    const updatedPage = (await setup({}, { databaseName, builtInPackage: newerBuiltIn })).store;
    await updatedPage.initialize();
    expect(updatedPage.getSnapshot()).toMatchObject({ phase: 'failed', error: 'SCHOOL_DATA_INVALID', version: 2026100101 });
    expect(updatedPage.getData().entries).toHaveLength(18);
  });

  it('fails on a built-in package whose digest does not match, staying on it', async () => {
    const pkg = await builtIn();
    const { store } = await setup({}, { builtInPackage: { ...pkg, manifest: { ...pkg.manifest, sha256: '0'.repeat(64) } } });
    await store.initialize();
    expect(store.getSnapshot()).toMatchObject({ phase: 'failed', error: 'SCHOOL_DATA_INVALID', version: pkg.manifest.version });
  });
});
