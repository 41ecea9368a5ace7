import { describe, expect, it, vi } from 'vitest';

async function freshCache(): Promise<typeof import('./dateTimeFormat')> {
  vi.resetModules();
  return import('./dateTimeFormat');
}

/** Distinct cache keys that all make the same cheap formatter. */
const probe = (index: number): Intl.DateTimeFormatOptions => ({ hour: 'numeric', probe: index }) as Intl.DateTimeFormatOptions;

describe('dateTimeFormat', () => {
  it('shares one formatter per locale and options in their member order', async () => {
    const { dateTimeFormat } = await freshCache();
    const first = dateTimeFormat('zh-CN', { month: 'long', day: 'numeric' });
    expect(dateTimeFormat('zh-CN', { month: 'long', day: 'numeric' })).toBe(first);
    expect(dateTimeFormat('zh-CN', { day: 'numeric', month: 'long' })).not.toBe(first);
    expect(dateTimeFormat('fr-FR', { month: 'long', day: 'numeric' })).not.toBe(first);
  });

  it('keeps up to the limit, then empties the whole cache on the next miss', async () => {
    const { dateTimeFormat, FORMATTER_CACHE_LIMIT } = await freshCache();
    const kept = Array.from({ length: FORMATTER_CACHE_LIMIT }, (_, index) => dateTimeFormat('en-GB', probe(index)));
    kept.forEach((formatter, index) => expect(dateTimeFormat('en-GB', probe(index))).toBe(formatter));
    const afterClear = dateTimeFormat('en-GB', probe(FORMATTER_CACHE_LIMIT));
    expect(dateTimeFormat('en-GB', probe(FORMATTER_CACHE_LIMIT))).toBe(afterClear);
    expect(dateTimeFormat('en-GB', probe(FORMATTER_CACHE_LIMIT - 1))).not.toBe(kept[FORMATTER_CACHE_LIMIT - 1]);
    expect(dateTimeFormat('en-GB', probe(0))).not.toBe(kept[0]);
  });
});
