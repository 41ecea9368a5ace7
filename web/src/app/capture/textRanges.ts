// Blanking out and cutting out ranges of a text.
interface Range {
  readonly start: number;
  readonly end: number;
}

function replaceRanges(text: string, ranges: readonly Range[], fill: (length: number) => string): string {
  const ordered = [...ranges].sort((a, b) => a.start - b.start);
  let result = '';
  let cursor = 0;
  for (const range of ordered) {
    if (range.end <= cursor) continue;
    const from = Math.max(range.start, cursor);
    result += text.slice(cursor, from) + fill(range.end - from);
    cursor = range.end;
  }
  return result + text.slice(cursor);
}

/** The text with every range replaced by spaces, position for position. */
export function blankOut(text: string, ranges: readonly Range[]): string {
  return replaceRanges(text, ranges, (length) => ' '.repeat(length));
}

/** The text with every range removed. */
export function cutOut(text: string, ranges: readonly Range[]): string {
  return replaceRanges(text, ranges, () => '');
}
