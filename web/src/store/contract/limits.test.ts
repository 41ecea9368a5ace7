import { describe, expect, it } from 'vitest';
import { utf8ByteLength } from './limits';

describe('utf8ByteLength', () => {
  it.each([
    ['', 0],
    ['a\u007f', 2],
    ['é\u07ff', 4],
    ['中\uffff', 6],
    ['😀', 4],
    ['\ud800', 3],
    ['\udc00\ud800', 6],
  ])('%j is %i bytes', (text, bytes) => {
    expect(utf8ByteLength(text)).toBe(bytes);
    expect(utf8ByteLength(text)).toBe(new TextEncoder().encode(text).length);
  });
});
