import { describe, expect, it } from 'vitest';
import { pageBuildSettings, readPageConfig, shippedBuildSettings, type PageBuildSettings } from './pageConfig';

describe('readPageConfig', () => {
  it.each<[string, PageBuildSettings, { invited: boolean; backend: string } | 'INVALID_URL']>([
    ['the shipped settings', shippedBuildSettings, { invited: true, backend: 'https://sync.tessavorin.com/tessavorin' }],
    ['an invited build with an empty base URL', { channel: 'invited', backend: '' }, 'INVALID_URL'],
    ['an invited build without a base URL', { channel: 'invited' }, 'INVALID_URL'],
    ['an invited build over plain http', { channel: 'invited', backend: 'http://127.0.0.1:4317' }, 'INVALID_URL'],
    ['another channel without a base URL', { channel: 'development' }, { invited: false, backend: 'http://127.0.0.1:4317' }],
    ['no channel and an empty base URL', { backend: '' }, { invited: false, backend: 'http://127.0.0.1:4317' }],
    ['another channel with its own base URL', { channel: 'beta', backend: 'HTTPS://Beta.Example/Sync/' }, { invited: false, backend: 'https://beta.example/Sync' }],
    ['another channel with a malformed base URL', { channel: 'beta', backend: 'https://example.com/a b' }, 'INVALID_URL'],
    ['the channel name in another case', { channel: 'Invited' }, { invited: false, backend: 'http://127.0.0.1:4317' }],
  ])('%s', (_name, settings, expected) => {
    if (expected === 'INVALID_URL') {
      expect(() => readPageConfig(settings)).toThrowError(expect.objectContaining({ code: 'INVALID_URL' }));
    } else {
      expect(readPageConfig(settings)).toEqual(expected);
    }
  });
});

describe('pageBuildSettings', () => {
  it.each<[string, Partial<ImportMetaEnv>, PageBuildSettings]>([
    ['no variable: the shipped build', {}, shippedBuildSettings],
    ['only a channel', { VITE_TESSAVORIN_CHANNEL: 'development' }, { channel: 'development', backend: undefined }],
    ['only a backend', { VITE_TESSAVORIN_BACKEND: 'https://staging.example/x' }, { channel: undefined, backend: 'https://staging.example/x' }],
  ])('%s', (_name, env, settings) => {
    expect(pageBuildSettings(env as ImportMetaEnv)).toEqual(settings);
  });
});
