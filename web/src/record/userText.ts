// The user-text rule: text without unpaired UTF-16 surrogates or NUL, measured in code points.

const UNPAIRED_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/;

export function codePointLength(text: string): number {
  let length = 0;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit >= 0xd800 && unit <= 0xdbff && index + 1 < text.length) {
      const next = text.charCodeAt(index + 1);
      if (next >= 0xdc00 && next <= 0xdfff) index += 1;
    }
    length += 1;
  }
  return length;
}

export function isUserText(value: unknown): value is string {
  return typeof value === 'string' && !value.includes('\u0000') && !UNPAIRED_SURROGATE.test(value);
}

/** The text itself when it is user text of `min` to `max` code points, else null. */
export function userTextWithin(value: unknown, min: number, max: number): string | null {
  if (!isUserText(value)) return null;
  const length = codePointLength(value);
  return length >= min && length <= max ? value : null;
}

/** The trimmed text (the language's own trim) when it is user text of `min` to `max` code points, else null. */
export function trimmedUserTextWithin(value: unknown, min: number, max: number): string | null {
  if (!isUserText(value)) return null;
  return userTextWithin(value.trim(), min, max);
}
