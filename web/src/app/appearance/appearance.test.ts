import { describe, expect, test } from 'vitest';
import { applyAppearance, readAppearance, type Appearance } from './appearance';

const view = (members: object) => ({ experienceView: { version: 1, ...members } });

describe('readAppearance', () => {
  test.each([
    [1.25, 1.25],
    ['1.25', 1.25],
    [2, 2],
    ['1', 1],
    [1.5, 1.5],
    [3, 1],
    ['3', 1],
    ['1.250', 1],
    [' 1.5', 1],
    [true, 1],
    [null, 1],
  ])('font scale %j reads as %j', (stored, expected) => {
    expect(readAppearance(view({ fontScale: stored })).fontScale).toBe(expected);
  });

  test('members fall back one by one', () => {
    expect(readAppearance(view({ theme: 'dark', density: 'dense', fontScale: '2' }))).toEqual({ theme: 'dark', density: 'comfortable', fontScale: 2 });
    expect(readAppearance(view({ theme: 'System', density: 'compact' }))).toEqual({ theme: 'system', density: 'compact', fontScale: 1 });
  });

  test.each([null, [], 'x', { experienceView: [] }, { experienceView: null }, {}])('%j reads as the defaults', (settings) => {
    expect(readAppearance(settings)).toEqual({ theme: 'system', density: 'comfortable', fontScale: 1 });
  });
});

describe('applyAppearance', () => {
  function applied(appearance: Appearance, dark: boolean) {
    const attributes: Record<string, string> = {};
    const properties: Record<string, string> = {};
    applyAppearance(appearance, dark, {
      setAttribute: (name, value) => (attributes[name] = value),
      style: { setProperty: (name, value) => (properties[name] = value) },
    });
    return { ...attributes, ...properties };
  }

  test.each([
    ['system', true, 'dark'],
    ['system', false, 'light'],
    ['light', true, 'light'],
    ['dark', false, 'dark'],
  ] as const)('theme %s with dark preferred %s gives %s', (theme, dark, expected) => {
    expect(applied({ theme, density: 'comfortable', fontScale: 1 }, dark)['data-theme']).toBe(expected);
  });

  test.each([
    [1, 'false', '1'],
    [1.25, 'false', '1.25'],
    [1.5, 'true', '1.5'],
    [2, 'true', '2'],
  ] as const)('font scale %s: large text %s, variable %s', (fontScale, large, variable) => {
    const result = applied({ theme: 'light', density: 'compact', fontScale }, false);
    expect(result).toEqual({ 'data-theme': 'light', 'data-density': 'compact', 'data-large-text': large, '--font-scale': variable });
  });
});
