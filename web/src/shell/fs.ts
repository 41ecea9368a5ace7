// Reading and writing files a host dialog returned.
import { invoke } from './core';

// Bytes cross the command channel as standard Base64 text.

function toBase64(bytes: Uint8Array): string {
  let binary = '';
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

function fromBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i += 1) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

/** Reads a file that a dialog returned in this run. */
export async function readFile(path: string): Promise<Uint8Array> {
  return fromBase64(await invoke<string>('plugin:fs|read_file', { path }));
}

/** Writes a file that a dialog returned in this run, replacing it. */
export async function writeFile(path: string, data: Uint8Array): Promise<void> {
  await invoke<null>('plugin:fs|write_file', { path, data: toBase64(data) });
}

export const base64ForTests = { toBase64, fromBase64 };
