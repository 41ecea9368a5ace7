// How much of a sync-service reply the page reads: a byte cap per endpoint, enforced while the
// body streams in, so no answer can make the page hold an unbounded amount of memory.
const MiB = 1024 * 1024;

export const REPLY_LIMITS = Object.freeze({
  /** Sessions, capabilities, session lists, every other account reply and every error body. */
  replyBytes: MiB,
  /**
   * A pull page: 200 envelopes whose content may each take 1 MiB, plus the envelopes' own members
   * and the page's, about 18 KiB; rounded up to the next MiB so that no valid page is refused.
   */
  pullReplyBytes: 201 * MiB,
  /** A push reply: at most 100 results, each with a record of up to 1 MiB and an error body. */
  pushReplyBytes: 101 * MiB,
});

const pullPath = /^\/v[12]\/sync\/pull(?:\?|$)/;
const pushPath = /^\/v[12]\/sync\/push$/;

/** The cap of a success reply of the endpoint at `path` (relative to the service's base). */
export function replyByteLimit(path: string): number {
  if (pullPath.test(path)) return REPLY_LIMITS.pullReplyBytes;
  if (pushPath.test(path)) return REPLY_LIMITS.pushReplyBytes;
  return REPLY_LIMITS.replyBytes;
}

/** What reading a body came to: its bytes, or not ok once more than the cap arrived. */
export type BodyRead = { ok: true; bytes: Uint8Array } | { ok: false };

/**
 * Reads a body stream up to `limit` bytes; a body longer than that is cancelled and refused.
 * Stream failures (a closed connection, an aborted exchange) reject.
 */
export async function readCappedBody(body: ReadableStream<Uint8Array> | null, limit: number): Promise<BodyRead> {
  if (body === null) return { ok: true, bytes: new Uint8Array(0) };
  const reader = body.getReader();
  const chunks: Uint8Array[] = [];
  let length = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    length += value.byteLength;
    if (length > limit) {
      await reader.cancel().catch(() => undefined);
      return { ok: false };
    }
    chunks.push(value);
  }
  const bytes = new Uint8Array(length);
  let offset = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, offset);
    offset += chunk.byteLength;
  }
  return { ok: true, bytes };
}
