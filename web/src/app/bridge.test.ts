import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import sharedLimits from '../../../tests/fixtures/shared-limits.json';
import { base64ForTests } from '../shell/fs';

const { fileReadBytes } = sharedLimits;

type Bridge = typeof import('./bridge');

interface FakeShell {
  calls: { command: string; args?: Record<string, unknown> }[];
  files: Map<string, Uint8Array>;
  /** The path the next dialog answers; null means cancelled. */
  dialogAnswer: string | null;
  /** Bytes the next read answers instead of the stored file, to simulate a failed write. */
  readOverride?: Uint8Array;
  replies: Record<string, unknown>;
}

function installShell(): FakeShell {
  const shell: FakeShell = { calls: [], files: new Map(), dialogAnswer: '/home/user/export.ics', replies: {} };
  const invoke = async (command: string, args?: Record<string, unknown>) => {
    shell.calls.push({ command, args });
    switch (command) {
      case 'plugin:dialog|save':
      case 'plugin:dialog|open':
        return shell.dialogAnswer;
      case 'plugin:fs|write_file':
        shell.files.set(args!.path as string, base64ForTests.fromBase64(args!.data as string));
        return null;
      case 'plugin:fs|read_file':
        // Node's own encoder: the page's is slow under Node and would dominate the 10 MiB cases.
        return Buffer.from(shell.readOverride ?? shell.files.get(args!.path as string)!).toString('base64');
      default:
        if (command in shell.replies) {
          const reply = shell.replies[command];
          if (reply instanceof Error) throw reply.message;
          return reply;
        }
        throw `command ${command} not allowed`;
    }
  };
  vi.stubGlobal('__TESSAVORIN_SHELL__', { inShell: true, invoke, addListener: () => 0, removeListener: () => undefined });
  return shell;
}

async function loadBridge(): Promise<Bridge> {
  vi.resetModules();
  return import('./bridge');
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('inside the shell', () => {
  let shell: FakeShell;
  let bridge: Bridge;

  beforeEach(async () => {
    shell = installShell();
    bridge = await loadBridge();
  });

  it('knows it runs in the shell and stores workspaces through the host', async () => {
    expect(bridge.nativeShell).toBe(true);
    shell.replies.storage_generation = { schemaVersion: 1, generation: 7 };
    expect(await bridge.workspaceDriver.generation('guest')).toBe(7);
    expect(await bridge.rawWorkspaceDriver.generation!('guest')).toBe(7);
    expect(shell.calls.map((call) => call.command)).toEqual(['storage_generation', 'storage_generation']);
  });

  it('passes the capability report on unchecked, and its failure', async () => {
    shell.replies.native_capabilities = { platform: 'windows', anything: 1 };
    expect(await bridge.nativeCapabilities()).toEqual({ platform: 'windows', anything: 1 });
    expect(shell.calls[0]).toEqual({ command: 'native_capabilities', args: undefined });
    shell.replies.native_capabilities = new Error('refused');
    await expect(bridge.nativeCapabilities()).rejects.toBe('refused');
  });

  it.each([
    ['https://example.com', 'https://example.com/'],
    ['HTTP://Example.com/a?b#c', 'http://example.com/a?b#c'],
  ])('hands %s to the host as %s', async (text, serialized) => {
    shell.replies.open_external = null;
    await bridge.openExternal(text);
    expect(shell.calls).toEqual([{ command: 'open_external', args: { url: serialized } }]);
  });

  it.each(['mailto:a@example.com', 'ftp://example.com/file', 'https://user@example.com/', 'https://:pw@example.com/', 'javascript:alert(1)'])(
    'refuses %s before asking the host',
    async (text) => {
      await expect(bridge.openExternal(text)).rejects.toEqual({ code: 'INVALID_URL' });
      expect(shell.calls).toEqual([]);
    },
  );

  it('rejects a text that is no URL with the parser error, and the host refusal as is', async () => {
    await expect(bridge.openExternal('not a url')).rejects.toBeInstanceOf(TypeError);
    shell.replies.open_external = new Error('INVALID_INPUT');
    await expect(bridge.openExternal('https://example.com')).rejects.toBe('INVALID_INPUT');
  });

  it.each(['', 'Tessavorin 日历 😀\n'])('saves %j as UTF-8 and reads it back', async (text) => {
    expect(await bridge.saveTextFile('日历.ics', text, 'text/calendar')).toBe(true);
    expect(shell.calls[0]).toEqual({ command: 'plugin:dialog|save', args: { options: { defaultPath: '日历.ics' } } });
    expect(shell.files.get('/home/user/export.ics')).toEqual(new TextEncoder().encode(text));
  });

  it('saves nothing when the dialog is cancelled', async () => {
    shell.dialogAnswer = null;
    expect(await bridge.saveTextFile('a.json', '{}', 'application/json')).toBe(false);
    expect(shell.files.size).toBe(0);
  });

  it.each([
    ['a shorter file', new TextEncoder().encode('{')],
    ['one changed byte', new TextEncoder().encode('{]')],
  ])('refuses a save whose read-back is %s', async (_name, readBack) => {
    shell.readOverride = readBack;
    await expect(bridge.saveTextFile('a.json', '{}', 'application/json')).rejects.toEqual({ code: 'EXPORT_FAILED' });
  });

  it.each([
    ['json', undefined, 'JSON'],
    ['ics', 'ics', 'ICS'],
  ])('opens with one %s filter', async (extension, given, name) => {
    shell.files.set('/home/user/export.ics', new Uint8Array());
    await bridge.openTextFile(given);
    expect(shell.calls[0]).toEqual({
      command: 'plugin:dialog|open',
      args: { options: { multiple: false, directory: false, filters: [{ name, extensions: [extension] }] } },
    });
  });

  it.each<[string, Uint8Array, string | null | { code: string } | 'decoder']>([
    ['an empty file', new Uint8Array(), ''],
    ['a byte-order mark', new Uint8Array([0xef, 0xbb, 0xbf, 0x7b, 0x7d]), '{}'],
    ['exactly the file limit', new Uint8Array(fileReadBytes).fill(0x61), 'a'.repeat(fileReadBytes)],
    ['one byte more', new Uint8Array(fileReadBytes + 1).fill(0x61), { code: 'IMPORT_TOO_LARGE' }],
    ['invalid UTF-8', new Uint8Array([0x61, 0xff, 0x62]), 'decoder'],
  ])('opening %s', async (_name, bytes, expected) => {
    shell.files.set('/home/user/export.ics', bytes);
    const opening = bridge.openTextFile('ics');
    if (expected === 'decoder') await expect(opening).rejects.toBeInstanceOf(TypeError);
    else if (typeof expected === 'object' && expected !== null) await expect(opening).rejects.toEqual(expected);
    else expect(await opening).toBe(expected);
  });

  it('opens nothing when the dialog is cancelled', async () => {
    shell.dialogAnswer = null;
    expect(await bridge.openTextFile()).toBeNull();
    expect(shell.calls).toHaveLength(1);
  });
});

describe('in a browser', () => {
  it('uses IndexedDB, the browser capabilities and a new browsing context for links', async () => {
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    const bridge = await loadBridge();
    expect(bridge.nativeShell).toBe(false);
    expect(bridge.rawWorkspaceDriver.constructor.name).toBe('IndexedDbWorkspaceDriver');
    expect(bridge.workspaceDriver.inner).toBe(bridge.rawWorkspaceDriver);
    expect(await bridge.nativeCapabilities()).toEqual({
      platform: 'browser',
      sessionMode: 'memoryOnly',
      secureStorage: 'unavailable',
      localReminders: 'unavailable',
      backgroundReminders: 'unavailable',
    });
    await bridge.openExternal('https://example.com');
    expect(open).toHaveBeenCalledWith('https://example.com/', '_blank', 'noopener,noreferrer');
    await expect(bridge.openExternal('mailto:a@example.com')).rejects.toEqual({ code: 'INVALID_URL' });
    expect(open).toHaveBeenCalledTimes(1);
  });
});
