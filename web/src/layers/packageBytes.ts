// Bytes of package files: UTF-8 encoding and decoding that never repairs.

const encoder = new TextEncoder();

export function utf8Bytes(text: string): Uint8Array {
  return encoder.encode(text);
}

/**
 * Strict UTF-8 decoding that keeps a leading byte order mark as U+FEFF, so that the text
 * encodes back to exactly the bytes received. Throws a TypeError on any invalid sequence.
 */
export function decodeUtf8Exactly(bytes: Uint8Array): string {
  return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
}

