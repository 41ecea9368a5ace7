import { expect, test } from 'vitest';
import { widgetDisplayTitle, widgetItemTitle, widgetPlaceholderTitle } from './widgetTitle';

const letters = (n: number) => 'あ'.repeat(n);

test.each([
  ['first line only', '会议\r\n第二行', '会议'],
  ['a lone carriage return is no line break', 'a\rb', 'a b'],
  ['control characters become spaces and runs collapse', ' \u0007 a\u00a0\u3000\u2003b\u0085 ', 'a b'],
  ['forty code points stay whole', letters(40), letters(40)],
  ['forty-one become thirty-nine and an ellipsis', letters(41), `${letters(39)}\u2026`],
  ['characters outside the basic plane count once', '😀'.repeat(40), '😀'.repeat(40)],
  ['and are never split', '😀'.repeat(41), `${'😀'.repeat(39)}\u2026`],
  ['an empty first line', '\nlater', ''],
])('%s', (_name, title, shown) => {
  expect(widgetItemTitle(title)).toBe(shown);
});

test('placeholders are the kinds\' names; a Google event is an event', () => {
  expect(['event', 'google', 'note', 'task', 'milestone'].map((tone) => widgetPlaceholderTitle(tone as 'event'))).toEqual([
    '日程',
    '日程',
    '备忘录',
    '待办',
    '重要日期',
  ]);
  expect(widgetDisplayTitle(' \u3000\nx', 'task', true)).toBe('待办');
  expect(widgetDisplayTitle('会议', 'note', false)).toBe('备忘录');
});
