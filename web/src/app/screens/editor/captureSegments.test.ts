import { describe, expect, it } from 'vitest';
import { captureSegments } from './captureSegments';

describe('capture segments', () => {
  it('highlights spans in order and skips one that starts inside an earlier one', () => {
    expect(
      captureSegments('今天和明天开会', [
        { start: 0, end: 2, uncertain: true },
        { start: 1, end: 3, uncertain: false },
        { start: 3, end: 5, uncertain: true },
      ]),
    ).toEqual([
      { text: '今天', mark: 'uncertain' },
      { text: '和', mark: null },
      { text: '明天', mark: 'uncertain' },
      { text: '开会', mark: null },
    ]);
    expect(captureSegments('abc', [])).toEqual([{ text: 'abc', mark: null }]);
  });
});
