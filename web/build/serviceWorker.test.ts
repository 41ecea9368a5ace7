import { expect, test } from 'vitest';
import { cacheName, cachedPaths, serviceWorkerSource } from './serviceWorker';

test('the cached files: everything but the worker and the data packages, by code point', () => {
  expect(
    cachedPaths(['/sw.js', '/index.html', '/assets/index-b.js', '/assets/Index-a.css', '/data/holidays/manifest.json', '/data/school/school-1.json', '/tessavorin.svg']),
  ).toEqual(['/assets/Index-a.css', '/assets/index-b.js', '/index.html', '/tessavorin.svg']);
});

test('the cache name follows the cached bytes and paths', () => {
  const files = [{ path: '/index.html', bytes: new TextEncoder().encode('a') }];
  const name = cacheName(files);
  expect(name).toMatch(/^tessavorin-assets-[0-9a-f]{16}$/);
  expect(cacheName(files)).toBe(name);
  expect(cacheName([{ path: '/index.html', bytes: new TextEncoder().encode('b') }])).not.toBe(name);
  expect(cacheName([{ path: '/other.html', bytes: new TextEncoder().encode('a') }])).not.toBe(name);
});

/** Runs the generated worker against an in-memory cache storage and records its answers. */
async function workerWith(previous: [name: string, activated: number][]) {
  const stores = new Map<string, Map<string, string>>(
    previous.map(([name, activated]) => [name, new Map([['http://x/assets/old.js', `old ${name}`], ...(activated > 0 ? [['http://x/sw.js?activated', String(activated)] as const] : [])])]),
  );
  const handlers = new Map<string, (event: unknown) => void>();
  const caches = {
    keys: async () => [...stores.keys()],
    delete: async (name: string) => stores.delete(name),
    open: async (name: string) => {
      if (!stores.has(name)) stores.set(name, new Map());
      const store = stores.get(name)!;
      return {
        addAll: async (files: string[]) => files.forEach((file) => store.set(new URL(file, 'http://x/').href, `new ${file}`)),
        put: async (key: string, response: Response) => void store.set(key, await response.text()),
        match: async (request: string | { url: string }) => {
          const body = store.get(typeof request === 'string' ? request : request.url);
          return body === undefined ? undefined : new Response(body);
        },
      };
    },
  };
  const self = {
    location: new URL('http://x/sw.js'),
    addEventListener: (type: string, handler: (event: unknown) => void) => handlers.set(type, handler),
    skipWaiting: async () => undefined,
    clients: { claim: async () => undefined },
  };
  const fetch = async () => {
    throw new TypeError('offline');
  };
  new Function('self', 'caches', 'fetch', serviceWorkerSource('tessavorin-assets-0000000000000002', ['/index.html', '/assets/new.js']))(self, caches, fetch);
  const run = async (type: string, extra: object = {}) => {
    let waited: Promise<unknown> = Promise.resolve();
    let answered: Promise<Response> | null = null;
    handlers.get(type)!({ ...extra, waitUntil: (p: Promise<unknown>) => (waited = p), respondWith: (p: Promise<Response>) => (answered = p) });
    await waited;
    return { answered: answered as Promise<Response> | null };
  };
  await run('install');
  await run('activate');
  const get = async (url: string, mode = 'cors') => {
    const { answered: answer } = await run('fetch', { request: { method: 'GET', url, mode } });
    return answer === null ? 'network' : answer.then((response) => response.text(), (error: Error) => error.message);
  };
  return { stores, get };
}

test('a new build keeps the last active cache of its own and no other; it answers from both', async () => {
  const { stores, get } = await workerWith([
    ['other-cache', 0],
    ['tessavorin-assets-00000000000000ff', 300],
    ['tessavorin-assets-0000000000000001', 200],
    ['tessavorin-assets-00000000000000aa', 0],
  ]);
  expect([...stores.keys()]).toEqual(['other-cache', 'tessavorin-assets-00000000000000ff', 'tessavorin-assets-0000000000000002']);
  await expect(get('http://x/assets/new.js')).resolves.toBe('new ./assets/new.js');
  await expect(get('http://x/assets/old.js')).resolves.toBe('old tessavorin-assets-00000000000000ff');
  await expect(get('http://x/notes', 'navigate')).resolves.toBe('new ./index.html');
  await expect(get('http://x/missing.js')).resolves.toBe('offline');
});

test.each(['http://x/v1/sessions', 'http://x/api/v2/x', 'http://x/data/holidays/manifest.json', 'http://x/data/school/manifest.json', 'http://y/assets/new.js'])(
  '%s is left to the network',
  async (url) => {
    const { get } = await workerWith([]);
    await expect(get(url)).resolves.toBe('network');
  },
);
