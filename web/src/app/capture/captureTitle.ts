// The title quick capture proposes for a text.
import type { CaptureIssue, CaptureSpan } from './captureTypes';
import { cutOut } from './textRanges';

/** Longest candidate title, in UTF-16 code units. */
export const MAX_TITLE_LENGTH = 200;

// Horizontal white space only, so the title never runs into the next line.
const SUBJECT_LINE = /^(?:主题|subject)[^\S\r\n]*[:：][^\S\r\n]*(.*)$/im;
const LINE_BREAK = /\r?\n/;
const EDGE_NOISE = /[\s，,。；;]/;

/** The text without white space and the punctuation ，,。；; at either end. */
function trimEdges(text: string): string {
  let start = 0;
  let end = text.length;
  while (start < end && EDGE_NOISE.test(text[start])) start += 1;
  while (end > start && EDGE_NOISE.test(text[end - 1])) end -= 1;
  return text.slice(start, end);
}

function untitled(title: string): boolean {
  return title.length === 0 || title.length > MAX_TITLE_LENGTH;
}

function chooseTitle(source: string, spans: readonly CaptureSpan[]): string {
  const subject = SUBJECT_LINE.exec(source);
  if (subject !== null) return subject[1];
  if (source.includes('\n')) return source.split(LINE_BREAK).find((line) => line.trim() !== '') ?? '';
  const recognised = spans.filter((span) => !span.uncertain);
  return trimEdges(cutOut(source, recognised));
}

/**
 * The candidate title: a 主题/Subject line, else the first non-blank line of a
 * multi-line text, else the one line without its recognised stretches.
 */
export function captureTitle(
  source: string,
  spans: readonly CaptureSpan[],
): { readonly title: string; readonly issues: CaptureIssue[] } {
  const title = chooseTitle(source, spans);
  return { title, issues: untitled(title) ? ['title'] : [] };
}
