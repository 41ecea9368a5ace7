// The page side of the import preview: one worker per preview, ended after its one answer or
// after the time limit.
import { DomainError } from '../errors/domainError';
import type { CalendarImportOptions, CalendarImportPreview } from './previewIcsImport';

export interface ImportPreviewRequest {
  text: string;
  options: CalendarImportOptions;
}

export type ImportPreviewAnswer = { preview: CalendarImportPreview } | { error: { code: string } };

/** How long a preview may take before the worker is ended. */
export const IMPORT_PREVIEW_TIMEOUT_MS = 20_000;

/** Starts the worker module for one preview. */
function startWorker(): Worker {
  return new Worker(new URL('./importPreviewWorker.ts', import.meta.url), { type: 'module' });
}

/**
 * Builds a preview in a worker so the page stays responsive. A failure answers its code; a
 * worker that cannot run answers "ICS_INVALID", one that runs past the limit "ICS_TOO_MANY".
 */
export function runImportPreviewWorker(
  text: string, options: CalendarImportOptions, start: () => Worker = startWorker, timeoutMs = IMPORT_PREVIEW_TIMEOUT_MS,
): Promise<CalendarImportPreview> {
  return new Promise((resolve, reject) => {
    let worker: Worker;
    try {
      worker = start();
    } catch {
      reject(new DomainError('ICS_INVALID'));
      return;
    }
    const finish = () => {
      clearTimeout(timer);
      worker.terminate();
    };
    const timer = setTimeout(() => {
      worker.terminate();
      reject(new DomainError('ICS_TOO_MANY'));
    }, timeoutMs);
    worker.onmessage = (event: MessageEvent<ImportPreviewAnswer>) => {
      finish();
      const answer = event.data;
      if ('preview' in answer) resolve(answer.preview);
      else reject(new DomainError(answer.error.code));
    };
    worker.onerror = () => {
      finish();
      reject(new DomainError('ICS_INVALID'));
    };
    const request: ImportPreviewRequest = { text, options };
    worker.postMessage(request);
  });
}
