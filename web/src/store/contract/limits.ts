// Limits shared by every driver; byte counts are UTF-8 lengths.

export const storageLimits = Object.freeze({
  batchBytes: 16_777_216,
  rowBytes: 1_048_576,
  operations: 2000,
  depth: 64,
  cursorBytes: 1024,
});

/** Largest generation a workspace may reach, and so the largest expected generation plus one. */
export const maxGeneration = Number.MAX_SAFE_INTEGER;

/** Length of the UTF-8 encoding of `text`; a lone surrogate counts as the 3 bytes of U+FFFD. */
export function utf8ByteLength(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const unit = text.charCodeAt(i);
    if (unit < 0x80) bytes += 1;
    else if (unit < 0x800) bytes += 2;
    else if (unit >= 0xd800 && unit <= 0xdbff && isLowSurrogate(text.charCodeAt(i + 1))) {
      bytes += 4;
      i += 1;
    } else bytes += 3;
  }
  return bytes;
}

function isLowSurrogate(unit: number): boolean {
  return unit >= 0xdc00 && unit <= 0xdfff;
}
