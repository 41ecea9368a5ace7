import { describe, expect, it } from 'vitest';
import { parseChineseNumber } from './chineseNumber';

describe('parseChineseNumber', () => {
  it.each([
    ['0', 0],
    ['007', 7],
    ['40320', 40320],
    ['两', 2],
    ['零', 0],
    ['九', 9],
    ['十', 10],
    ['十一', 11],
    ['十九', 19],
    ['二十', 20],
    ['九十', 90],
    ['二十五', 25],
    ['九十九', 99],
    ['３', null],
    ['两十', null],
    ['十两', null],
    ['二百', null],
    ['百', null],
    ['零五', null],
    ['十零', null],
    ['一二', null],
    ['十十', null],
    ['二十五六', null],
    ['1十', null],
    ['', null],
  ])('%s → %s', (text, value) => {
    expect(parseChineseNumber(text)).toBe(value);
  });
});
