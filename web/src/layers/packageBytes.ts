// Bytes and digests of package files: UTF-8 encoding and decoding that never repairs, and
// SHA-256 as lowercase hexadecimal.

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

export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
  let hex = '';
  for (const byte of digest) hex += byte.toString(16).padStart(2, '0');
  return hex;
}
