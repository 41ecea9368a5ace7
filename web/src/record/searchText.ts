// Text folding for search.
const COMBINING_MARKS = /\p{M}/gu;
const PLAIN_ASCII = /^[\x00-\x7f]*$/;

/**
 * Text as search compares it: compatibility decomposition (NFKD), every combining mark
 * removed, then lower case by the locale-independent rules. "Café", "CAFE" and full-width
 * "ＣＡＦＥ" all fold to "cafe".
 */
export function foldSearchText(text: string): string {
  // ASCII is its own decomposition and holds no marks.
  if (PLAIN_ASCII.test(text)) return text.toLowerCase();
  return text.normalize('NFKD').replace(COMBINING_MARKS, '').toLowerCase();
}
