// iCalendar TEXT values and content lines: escaping and folding, shared by export and import.
import { DomainError } from '../errors/domainError';

/** Octets of one physical iCalendar line, its leading fold space included. */
export const ICS_LINE_OCTETS = 75;

/** Control characters RFC 5545 forbids in TEXT values: all but tab and line breaks. */
const FORBIDDEN_CONTROLS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F]/g;

/**
 * A text as an iCalendar TEXT value: backslash, line breaks (CR LF, CR, LF), ";" and ","
 * escaped in that order; forbidden control characters become U+FFFD.
 */
export function escapeIcsText(text: string): string {
  return text
    .replace(FORBIDDEN_CONTROLS, '\uFFFD')
    .replaceAll('\\', '\\\\')
    .replace(/\r\n|\r|\n/g, '\\n')
    .replaceAll(';', '\\;')
    .replaceAll(',', '\\,');
}

function utf8Octets(codePoint: number): number {
  return codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;
}

/** An ASCII line in pieces of 75 octets, then 74 after each fold space. */
function foldAscii(line: string): string {
  if (line.length <= ICS_LINE_OCTETS) return line;
  const pieces = [line.slice(0, ICS_LINE_OCTETS)];
  for (let start = ICS_LINE_OCTETS; start < line.length; start += ICS_LINE_OCTETS - 1) pieces.push(line.slice(start, start + ICS_LINE_OCTETS - 1));
  return pieces.join('\r\n ');
}

/**
 * One content line folded into physical lines of at most 75 UTF-8 octets, each after the
 * first starting with a space; a code point is never split. Joined with CR LF.
 */
export function foldIcsLine(line: string): string {
  if (/[\r\n]/.test(line)) throw new DomainError('INVALID_INPUT', 'ics.line');
  if (/^[\u0000-\u007F]*$/.test(line)) return foldAscii(line);
  let folded = '';
  let octets = 0;
  for (const character of line) {
    const size = utf8Octets(character.codePointAt(0) as number);
    if (octets + size > ICS_LINE_OCTETS) {
      folded += '\r\n ';
      octets = 1;
    }
    folded += character;
    octets += size;
  }
  return folded;
}

/** The calendar text of content lines: folded, joined with CR LF and ended with CR LF. */
export function icsCalendarText(lines: readonly string[]): string {
  return `${lines.map(foldIcsLine).join('\r\n')}\r\n`;
}
