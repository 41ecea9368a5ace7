import { describe, expect, it } from 'vitest';
import sharedLimits from '../../../tests/fixtures/shared-limits.json';
import { eventRecord } from '../record/testRecords';
import { readCappedBody, REPLY_LIMITS, replyByteLimit } from './replyBody';

function streamOf(...chunks: Uint8Array[]): ReadableStream<Uint8Array> {
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
}

describe('reply caps', () => {
  it('are the shared limits', () => {
    expect(REPLY_LIMITS).toEqual({
      replyBytes: sharedLimits.replyBytes,
      pullReplyBytes: sharedLimits.pullReplyBytes,
      pushReplyBytes: sharedLimits.pushReplyBytes,
    });
  });

  it.each([
    ['/v1/auth/login', REPLY_LIMITS.replyBytes],
    ['/v1/auth/sessions', REPLY_LIMITS.replyBytes],
    ['/v2/sync/capabilities', REPLY_LIMITS.replyBytes],
    ['/v1/sync/pull?cursor=0&limit=200', REPLY_LIMITS.pullReplyBytes],
    ['/v2/sync/pull', REPLY_LIMITS.pullReplyBytes],
    ['/v2/sync/pulls', REPLY_LIMITS.replyBytes],
    ['/v1/sync/push', REPLY_LIMITS.pushReplyBytes],
    ['/v2/sync/push?x=1', REPLY_LIMITS.replyBytes],
  ])('%s reads at most %i bytes', (path, limit) => {
    expect(replyByteLimit(path)).toBe(limit);
  });

  it('hold the largest valid pull page and push reply', () => {
    // Content of exactly the service's record cap as it measures it, in the longest envelope.
    const content = eventRecord({ body: '' });
    const padding = sharedLimits.syncRecordBytes - new TextEncoder().encode(JSON.stringify(content)).length;
    const envelope = { ownerId: 'ffffffff-ffff-4fff-bfff-ffffffffffff', version: Number.MAX_SAFE_INTEGER, content: { ...content, body: 'x'.repeat(padding) } };
    const envelopeBytes = new TextEncoder().encode(JSON.stringify(envelope)).length;
    const records = sharedLimits.pullPageRecords;
    const page = `{"records":[${','.repeat(records - 1)}],"nextCursor":"9223372036854775807","hasMore":false}`;
    expect(records * envelopeBytes + page.length).toBeLessThanOrEqual(REPLY_LIMITS.pullReplyBytes);
    // Our own service's pages are far smaller.
    expect(sharedLimits.pullPageBytes).toBeLessThan(REPLY_LIMITS.pullReplyBytes);
    const result = `{"mutationId":"ffffffff-ffff-4fff-bfff-ffffffffffff","status":"conflict","record":,"error":{"code":"VERSION_CONFLICT","field":"${'f'.repeat(100)}","params":{${Array.from({ length: 10 }, (_, i) => `"${`k${i}`.padEnd(40, 'k')}":"${'v'.repeat(300)}"`).join(',')}}}}`;
    expect(100 * (envelopeBytes + result.length + 1) + '{"results":[]}'.length).toBeLessThanOrEqual(REPLY_LIMITS.pushReplyBytes);
  });
});

describe('readCappedBody', () => {
  const bytes = (n: number) => new Uint8Array(n).fill(0x30);

  it.each([
    ['one chunk at the cap', [bytes(10)], true],
    ['chunks adding up to the cap', [bytes(3), bytes(0), bytes(7)], true],
    ['one byte past the cap in the last chunk', [bytes(3), bytes(8)], false],
    ['one chunk one byte past the cap', [bytes(11)], false],
  ])('%s', async (_name, chunks, ok) => {
    const read = await readCappedBody(streamOf(...chunks), 10);
    expect(read.ok).toBe(ok);
    if (read.ok) expect(read.bytes).toEqual(bytes(10));
  });

  it('cancels a body past the cap without reading the rest', async () => {
    let pulls = 0;
    let cancelled = false;
    const endless = new ReadableStream<Uint8Array>({
      pull(controller) {
        pulls += 1;
        controller.enqueue(bytes(4));
      },
      cancel() {
        cancelled = true;
      },
    });
    expect(await readCappedBody(endless, 10)).toEqual({ ok: false });
    expect(cancelled).toBe(true);
    expect(pulls).toBeLessThan(6);
  });

  it('reads no body as empty', async () => {
    expect(await readCappedBody(null, 10)).toEqual({ ok: true, bytes: new Uint8Array(0) });
  });
});
