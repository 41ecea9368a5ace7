// Saving and opening a text file through the host's dialogs and file access inside the shell,
// and through the browser's download and file chooser outside it.
import { bridgeError } from './bridgeError';
import { nativeShell } from './nativeShell';

/** Largest file that opens: 10 MiB. */
export const openFileLimit = 10_485_760;

const revokeDelayMs = 1000;

function loadShellFiles() {
  return Promise.all([import('./dialog'), import('./fs')]);
}

function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/**
 * Resolves true once the file is written, false when the user cancelled the dialog. Inside the
 * shell the written file is read back and compared; a difference rejects with "EXPORT_FAILED".
 */
export async function saveTextFile(suggestedName: string, text: string, mediaType: string): Promise<boolean> {
  if (!nativeShell) return downloadTextFile(suggestedName, text, mediaType);
  const [{ save }, { readFile, writeFile }] = await loadShellFiles();
  const path = await save({ defaultPath: suggestedName });
  if (path === null) return false;
  const bytes = new TextEncoder().encode(text);
  await writeFile(path, bytes);
  if (!sameBytes(bytes, await readFile(path))) throw bridgeError('EXPORT_FAILED');
  return true;
}

function downloadTextFile(suggestedName: string, text: string, mediaType: string): boolean {
  const url = URL.createObjectURL(new Blob([text], { type: mediaType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = suggestedName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), revokeDelayMs);
  return true;
}

/**
 * Resolves the chosen file's text, or null when the user cancelled. A file over 10 MiB rejects
 * with "IMPORT_TOO_LARGE"; inside the shell invalid UTF-8 rejects with the decoder's error.
 */
export async function openTextFile(extension = 'json'): Promise<string | null> {
  if (!nativeShell) return chooseBrowserFile(extension);
  const [{ open }, { readFile }] = await loadShellFiles();
  const path = await open({
    multiple: false,
    directory: false,
    filters: [{ name: extension.toUpperCase(), extensions: [extension] }],
  });
  if (path === null) return null;
  const bytes = await readFile(path);
  if (bytes.length > openFileLimit) throw bridgeError('IMPORT_TOO_LARGE');
  return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
}

function chooseBrowserFile(extension: string): Promise<string | null> {
  return new Promise((resolve, reject) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = extension === 'ics' ? '.ics,text/calendar' : '.json,application/json';
    input.addEventListener('cancel', () => resolve(null), { once: true });
    input.addEventListener(
      'change',
      () => {
        const file = input.files?.[0];
        if (!file) resolve(null);
        else if (file.size > openFileLimit) reject(bridgeError('IMPORT_TOO_LARGE'));
        else file.text().then(resolve, reject);
      },
      { once: true },
    );
    input.click();
  });
}
