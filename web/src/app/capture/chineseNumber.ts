// Chinese and ASCII number words as quick capture reads them.
const DIGIT_RUN = /^[0-9]+$/;
const SINGLE_DIGITS = '零一二三四五六七八九';
/** Digits allowed around "十": 一 to 九 only. */
const TENS_DIGITS = '一二三四五六七八九';

function tensDigit(character: string): number | null {
  const index = TENS_DIGITS.indexOf(character);
  return index === -1 || character.length !== 1 ? null : index + 1;
}

/**
 * The value of a number word: a run of ASCII digits, "两", a single digit 零 to 九,
 * or 十 with 一 to 九 before and/or after it (up to 99). Anything else, such as
 * full-width digits, 两 inside a compound or 百, is no number (null).
 */
export function parseChineseNumber(text: string): number | null {
  if (DIGIT_RUN.test(text)) return Number(text);
  if (text === '两') return 2;
  if (text.length === 1) {
    const single = SINGLE_DIGITS.indexOf(text);
    if (single !== -1) return single;
  }
  const tenAt = text.indexOf('十');
  if (tenAt === -1 || tenAt > 1 || text.length - tenAt > 2) return null;
  const tens = tenAt === 0 ? 1 : tensDigit(text[0]);
  const units = tenAt === text.length - 1 ? 0 : tensDigit(text[tenAt + 1]);
  return tens === null || units === null ? null : tens * 10 + units;
}
