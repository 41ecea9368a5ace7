import { describe, expect, it } from 'vitest';
import { base64ForTests } from './fs';

describe('file bytes over the command channel', () => {
  it('round-trips every byte value and large buffers', () => {
    const bytes = new Uint8Array(70_000);
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = (i * 7) & 0xff;
    const text = base64ForTests.toBase64(bytes);
    expect(base64ForTests.fromBase64(text)).toEqual(bytes);
    expect(base64ForTests.toBase64(new Uint8Array())).toBe('');
    expect(base64ForTests.toBase64(new TextEncoder().encode('日'))).toBe('5pel');
  });
});
