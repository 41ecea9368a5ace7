import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { thirdPartyNotices } from './thirdPartyNotices';

const root = mkdtempSync(join(tmpdir(), 'notices-'));
afterAll(() => rmSync(root, { recursive: true, force: true }));

function fakePackage(relative: string, name: string, licence: string | null): string {
  const directory = join(root, relative);
  mkdirSync(join(directory, 'dist'), { recursive: true });
  writeFileSync(join(directory, 'package.json'), JSON.stringify({ name, version: '1.2.3', license: 'MIT' }));
  if (licence !== null) writeFileSync(join(directory, 'LICENSE'), licence);
  return directory;
}

const shipped = fakePackage('node_modules/shipped', 'shipped', 'shipped licence text');
const shaken = fakePackage('node_modules/shaken', 'shaken', 'shaken licence text');
const scoped = fakePackage('node_modules/@scope/inner', '@scope/inner', null);
const nested = fakePackage('node_modules/shipped/node_modules/nested', 'nested', 'nested licence text');
// A folder with its own package.json that names no package (module format marker).
writeFileSync(join(shipped, 'dist', 'package.json'), JSON.stringify({ type: 'module' }));

function notices(modules: { [id: string]: number }): string {
  let emitted = '';
  const plugin = thirdPartyNotices();
  const bundle = { 'index.js': { type: 'chunk', modules: Object.fromEntries(Object.entries(modules).map(([id, renderedLength]) => [id, { renderedLength }])) } };
  const hook = plugin.generateBundle as unknown as (this: unknown, options: unknown, bundle: unknown) => void;
  hook.call({ emitFile: (file: { source: string }) => (emitted = file.source) }, {}, bundle);
  return emitted;
}

describe('third-party notices of the bundle', () => {
  const text = notices({
    [join(shipped, 'dist', 'index.js')]: 120,
    [join(shaken, 'dist', 'index.js')]: 0,
    [`${join(scoped, 'dist', 'index.js')}?commonjs-es-import`]: 5,
    [join(nested, 'index.js')]: 9,
    [join(root, 'src', 'app.ts')]: 400,
    '\0rolldown/runtime.js': 50,
  });

  it('lists every package with code in the chunks, by package name, with its licence text', () => {
    expect(text).toContain('shipped 1.2.3 (MIT)\n\nshipped licence text');
    expect(text).toContain('nested 1.2.3 (MIT)\n\nnested licence text');
    expect(text).toContain('@scope/inner 1.2.3 (MIT)\n\n(no licence file shipped with the package)');
  });

  it('leaves out packages whose code tree shaking removed, and the page\'s own modules', () => {
    expect(text).not.toContain('shaken');
    expect(text).not.toContain('app.ts');
  });

  it('lists the packages in name order after the host libraries', () => {
    const headings = text.split('\n').filter((line) => / 1\.2\.3 \(/.test(line));
    expect(headings).toEqual(['@scope/inner 1.2.3 (MIT)', 'nested 1.2.3 (MIT)', 'shipped 1.2.3 (MIT)']);
    expect(text.indexOf('Host libraries')).toBeLessThan(text.indexOf(headings[0]));
  });
});
