// The import preview worker (a same-origin module file): one message with the file's text and
// the options in, exactly one answer out, `preview` or `error` with a code.
import { previewIcsImport } from './previewIcsImport';
import type { ImportPreviewAnswer, ImportPreviewRequest } from './runImportPreviewWorker';

interface WorkerScope {
  onmessage: ((event: MessageEvent<ImportPreviewRequest>) => void) | null;
  postMessage(message: ImportPreviewAnswer): void;
}

const scope = self as unknown as WorkerScope;

scope.onmessage = (event) => {
  const { text, options } = event.data;
  previewIcsImport(text, options).then(
    (preview) => scope.postMessage({ preview }),
    (error: unknown) => {
      const code = typeof error === 'object' && error !== null && typeof (error as { code?: unknown }).code === 'string'
        ? (error as { code: string }).code
        : 'ICS_INVALID';
      scope.postMessage({ error: { code } });
    },
  );
};
