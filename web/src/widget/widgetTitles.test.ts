import { expect, test } from 'vitest';
import { setWidgetTitlesShown, WIDGET_TITLES_KEY, widgetTitlesShown } from './widgetTitles';

function memoryStorage() {
  const values = new Map<string, string>();
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

test('hidden stores "hidden", shown removes the key; other values mean shown', () => {
  const storage = memoryStorage();
  expect(widgetTitlesShown(storage)).toBe(true);
  setWidgetTitlesShown(false, storage);
  expect(storage.values.get(WIDGET_TITLES_KEY)).toBe('hidden');
  expect(widgetTitlesShown(storage)).toBe(false);
  setWidgetTitlesShown(true, storage);
  expect(storage.values.has(WIDGET_TITLES_KEY)).toBe(false);
  storage.values.set(WIDGET_TITLES_KEY, 'Hidden');
  expect(widgetTitlesShown(storage)).toBe(true);
});

test('failing storage means shown and is ignored when storing', () => {
  const broken = {
    getItem: () => {
      throw new Error('denied');
    },
    setItem: () => {
      throw new Error('denied');
    },
    removeItem: () => {
      throw new Error('denied');
    },
  };
  expect(widgetTitlesShown(broken)).toBe(true);
  expect(() => setWidgetTitlesShown(false, broken)).not.toThrow();
  expect(widgetTitlesShown(null)).toBe(true);
});
