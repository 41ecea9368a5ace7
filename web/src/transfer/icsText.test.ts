import { describe, expect, it } from 'vitest';
import { failure } from '../record/testRecords';
import { escapeIcsText, foldIcsLine } from './icsText';

describe('escapeIcsText', () => {
  const cases: ReadonlyArray<readonly [string, string]> = [
    ['plain', 'plain'],
    ['a;b,c\\d', 'a\\;b\\,c\\\\d'],
    ['one\r\ntwo\rthree\nfour', 'one\\ntwo\\nthree\\nfour'],
    ['colon: "quoted"', 'colon: "quoted"'],
    ['tab\tstays', 'tab\tstays'],
    ['bell\u0007 nul\u0000 del\u007f', 'bell\uFFFD nul\uFFFD del\uFFFD'],
    ['\\n is text', '\\\\n is text'],
  ];
  it.each(cases)('%j', (text, escaped) => {
    expect(escapeIcsText(text)).toBe(escaped);
  });
});

describe('foldIcsLine', () => {
  const octets = (text: string) => new TextEncoder().encode(text).length;

  it('keeps a line of 75 octets and folds one of 80 after 75', () => {
    expect(foldIcsLine('a'.repeat(75))).toBe('a'.repeat(75));
    const line = `SUMMARY:${'x'.repeat(72)}`;
    expect(foldIcsLine(line)).toBe(`${line.slice(0, 75)}\r\n ${line.slice(75)}`);
  });

  it('never splits a UTF-8 sequence and keeps every physical line within 75 octets', () => {
    for (const line of [`SUMMARY:${'会议'.repeat(60)}`, `X:${'é'.repeat(100)}`, `X:${'😀'.repeat(50)}`, `SUMMARY:a${'会'.repeat(40)}`]) {
      const physical = foldIcsLine(line).split('\r\n');
      expect(physical.every((part) => octets(part) <= 75)).toBe(true);
      expect(physical.map((part, index) => (index === 0 ? part : part.slice(1))).join('')).toBe(line);
      expect(physical.slice(1).every((part) => part.startsWith(' '))).toBe(true);
    }
    // Eight ASCII octets, then 22 characters of three octets fill 74; the 23rd would pass 75.
    expect(foldIcsLine(`SUMMARY:${'会'.repeat(23)}`).split('\r\n')).toEqual([`SUMMARY:${'会'.repeat(22)}`, ' 会']);
  });

  it('refuses a line break', () => {
    expect(failure(() => foldIcsLine('a\nb'))).toEqual({ code: 'INVALID_INPUT', field: 'ics.line' });
    expect(failure(() => foldIcsLine('a\rb'))).toEqual({ code: 'INVALID_INPUT', field: 'ics.line' });
  });
});
