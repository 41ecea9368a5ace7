import { describe, expect, it, vi } from 'vitest';
import { runImportPreviewWorker } from './runImportPreviewWorker';

/** A worker double: answers with `answer` (or an error event, or nothing) and records what it saw. */
function fakeWorker(behaviour: { answer?: unknown; fails?: boolean }) {
  const seen: { posted: unknown[]; terminated: number } = { posted: [], terminated: 0 };
  const worker = {
    onmessage: null as ((event: { data: unknown }) => void) | null,
    onerror: null as (() => void) | null,
    postMessage(message: unknown) {
      seen.posted.push(message);
      queueMicrotask(() => {
        if (behaviour.fails) worker.onerror?.();
        else if (behaviour.answer !== undefined) worker.onmessage?.({ data: behaviour.answer });
      });
    },
    terminate() {
      seen.terminated += 1;
    },
  };
  return { start: () => worker as unknown as Worker, seen };
}

const OPTIONS = { timeZone: 'UTC' };

describe('runImportPreviewWorker', () => {
  it('posts one request and answers the preview, ending the worker', async () => {
    const preview = { records: [], recurringSeries: 0 };
    const { start, seen } = fakeWorker({ answer: { preview } });
    await expect(runImportPreviewWorker('text', OPTIONS, start)).resolves.toEqual(preview);
    expect(seen).toEqual({ posted: [{ text: 'text', options: OPTIONS }], terminated: 1 });
  });

  it('answers the worker\'s code, "ICS_INVALID" for a worker that fails, "ICS_TOO_MANY" after the limit', async () => {
    await expect(runImportPreviewWorker('t', OPTIONS, fakeWorker({ answer: { error: { code: 'ICS_RANGE' } } }).start)).rejects.toMatchObject({ code: 'ICS_RANGE' });
    await expect(runImportPreviewWorker('t', OPTIONS, fakeWorker({ fails: true }).start)).rejects.toMatchObject({ code: 'ICS_INVALID' });
    vi.useFakeTimers();
    try {
      const silent = fakeWorker({});
      const pending = runImportPreviewWorker('t', OPTIONS, silent.start);
      const outcome = expect(pending).rejects.toMatchObject({ code: 'ICS_TOO_MANY' });
      await vi.advanceTimersByTimeAsync(20_000);
      await outcome;
      expect(silent.seen.terminated).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });
});
