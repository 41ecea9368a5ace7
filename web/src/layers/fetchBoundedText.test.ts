import { describe, expect, it } from 'vitest';
import { fetchBoundedText } from './fetchBoundedText';
import { fakeFetch, type Served } from './testPackages';

const address = 'https://data.example.test/tessavorin/data/holidays/manifest.json';
const cap = 65_536;

async function fetchServed(served: Served): Promise<string> {
  return fetchBoundedText(address, cap, fakeFetch({ [address]: served }), new AbortController().signal, 'HOLIDAY_DATA_INVALID');
}

describe('fetchBoundedText', () => {
  const refusals: [string, Served][] = [
    ['over the cap with a Content-Length', { body: 'x'.repeat(cap + 1), contentLength: true }],
    ['over the cap without a Content-Length', { body: 'x'.repeat(cap + 1), chunkSize: 4096 }],
    ['a Content-Length that is not all digits', { body: '{}', contentLength: '+2' }],
    ['a negative Content-Length', { body: '{}', contentLength: '-1' }],
    ['a declared length above the cap on a small body', { body: '{}', contentLength: String(cap + 1) }],
    ['a redirect', { body: '{}', redirected: true }],
    ['another final address', { body: '{}', url: 'https://elsewhere.example.test/manifest.json' }],
    ['a status other than success', { body: '{}', status: 404 }],
  ];
  it.each(refusals)('refuses %s as invalid data', async (_name, served) => {
    await expect(fetchServed(served)).rejects.toMatchObject({ code: 'HOLIDAY_DATA_INVALID' });
  });

  it('accepts exactly the cap, and the same address reported back', async () => {
    expect(await fetchServed({ body: 'y'.repeat(cap), contentLength: true, url: address, chunkSize: 1000 })).toHaveLength(cap);
  });

  it('asks without redirects, cache or credentials', async () => {
    const fetchFunction = fakeFetch({ [address]: { body: '{}' } });
    await fetchBoundedText(address, cap, fetchFunction, new AbortController().signal, 'X');
    expect(fetchFunction.inits[0]).toMatchObject({ method: 'GET', redirect: 'error', cache: 'no-store', credentials: 'omit' });
  });

  it('keeps a byte order mark and refuses invalid UTF-8 as another error', async () => {
    expect(await fetchServed({ body: '\uFEFF{}' })).toBe('\uFEFF{}');
    const failure = fetchServed({ body: new Uint8Array([0x7b, 0xff, 0x7d]) });
    await expect(failure).rejects.toBeInstanceOf(TypeError);
  });

  it('passes a network failure on', async () => {
    await expect(
      fetchBoundedText(address, cap, fakeFetch({}), new AbortController().signal, 'X'),
    ).rejects.toBeInstanceOf(TypeError);
  });
});
