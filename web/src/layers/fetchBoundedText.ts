// Fetching a manifest or package file with a hard byte cap: no redirects, no HTTP cache, no
// credentials; the Content-Length header is checked before the body, and the streamed body is
// cut off as soon as it passes the cap.
import { DomainError } from '../errors/domainError';
import { decodeUtf8Exactly } from './packageBytes';

export type FetchFunction = (input: string, init: RequestInit) => Promise<Response>;

const DIGITS = /^[0-9]+$/;

/**
 * The body of a successful, unredirected GET of `address`, at most `cap` bytes. A refused
 * response throws `DomainError(invalidCode)`; a failed or aborted request throws what the fetch
 * function threw.
 */
export async function fetchBoundedBytes(
  address: string,
  cap: number,
  fetchFunction: FetchFunction,
  signal: AbortSignal,
  invalidCode: string,
): Promise<Uint8Array> {
  const response = await fetchFunction(address, {
    method: 'GET',
    redirect: 'error',
    cache: 'no-store',
    credentials: 'omit',
    signal,
  });
  const refuse = (field: string): never => {
    throw new DomainError(invalidCode, field);
  };
  if (!response.ok) refuse('response.status');
  if (response.redirected || (response.url !== '' && response.url !== address)) refuse('response.url');
  const length = response.headers.get('content-length');
  if (length !== null && (!DIGITS.test(length) || Number(length) > cap)) refuse('response.contentLength');
  if (response.body === null) refuse('response.body');

  const reader = response.body!.getReader();
  const chunks: Uint8Array[] = [];
  let total = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.byteLength;
      if (total > cap) refuse('response.body');
      chunks.push(value);
    }
  } finally {
    reader.cancel().catch(() => undefined);
  }
  const bytes = new Uint8Array(total);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.byteLength;
  }
  return bytes;
}

/** `fetchBoundedBytes` decoded as strict UTF-8; a byte order mark stays in the text. */
export async function fetchBoundedText(
  address: string,
  cap: number,
  fetchFunction: FetchFunction,
  signal: AbortSignal,
  invalidCode: string,
): Promise<string> {
  return decodeUtf8Exactly(await fetchBoundedBytes(address, cap, fetchFunction, signal, invalidCode));
}
