import { describe, expect, it } from 'vitest';
import { downloadPercent } from './downloadProgress';

describe('downloadPercent', () => {
  it.each([
    [0, 200, false, 0],
    [1, 200, false, 0],
    [199, 200, false, 99],
    [200, 200, false, 100],
    [450, 200, false, 100],
    [10, 0, false, null],
    [10, Number.NaN, false, null],
    [10, 0, true, 100],
    [1, 3, false, 33],
  ])('%d of %d (finished %s) is %s', (downloaded, total, finished, percent) => {
    expect(downloadPercent(downloaded, total, finished)).toBe(percent);
  });
});
