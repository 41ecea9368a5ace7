// SHA-256 digests as lower-case hexadecimal, of bytes or of a text's UTF-8 bytes.

/** The lower-case hexadecimal SHA-256 of the bytes, or of the text's UTF-8 bytes. */
export async function sha256Hex(input: string | Uint8Array): Promise<string> {
  const bytes = typeof input === 'string' ? new TextEncoder().encode(input) : input;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as Uint8Array<ArrayBuffer>));
  let hex = '';
  for (const byte of digest) hex += byte.toString(16).padStart(2, '0');
  return hex;
}
