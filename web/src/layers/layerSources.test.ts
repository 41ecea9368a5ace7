import { describe, expect, it } from 'vitest';
import { defaultLayerSources, readDataPackageHost, readLayerSources } from './layerSources';

describe('layer sources', () => {
  it.each([
    [undefined, ''],
    ['', ''],
    ['http://data.example.test', ''],
    ['https://user:secret@data.example.test', ''],
    ['not a url', ''],
    ['https://Data.Example.test:8443/ignored/path', 'https://data.example.test:8443'],
  ])('reads the data-package host %s as "%s"', (value, host) => {
    expect(readDataPackageHost(value)).toBe(host);
  });

  it('keeps the official defaults unless a build sets its own', () => {
    expect(readLayerSources({})).toEqual(defaultLayerSources);
    expect(readLayerSources({ VITE_TESSAVORIN_SCHOOL_SOURCE_HOSTS: ' a.test , B.test,' }).schoolSourceHosts).toEqual(['a.test', 'b.test']);
    expect(defaultLayerSources.schoolSourceHosts).toHaveLength(14);
  });
});
