import { describe, expect, it } from 'vitest';
import { localeConfig, resolveUiLocale } from './localeConfig';

describe('resolveUiLocale', () => {
  it.each([
    [undefined, 'zh-CN'],
    [null, 'zh-CN'],
    ['', 'zh-CN'],
    ['zh-CN', 'zh-CN'],
    ['zh-cn', 'zh-CN'],
    ['ZH-cn', 'zh-CN'],
    ['en-US', 'zh-CN'],
    ['en', 'zh-CN'],
    ['fr', 'zh-CN'],
    ['fr-FR', 'zh-CN'],
    ['zh-TW', 'zh-CN'],
    ['not a tag', 'zh-CN'],
    ['zh_CN', 'zh-CN'],
  ])('%j resolves to %s', (tag, expected) => {
    expect(resolveUiLocale(tag)).toBe(expected);
  });

  it('offers only locales that are both targets and released', () => {
    expect(localeConfig.targetLocales).toEqual(['zh-CN', 'en', 'fr']);
    expect(localeConfig.releasedLocales).toEqual(['zh-CN']);
    expect(Object.isFrozen(localeConfig.releasedLocales)).toBe(true);
  });
});
