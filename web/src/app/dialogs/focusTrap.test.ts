import { expect, test } from 'vitest';
import { wrappedFocus } from './focusTrap';

test.each([
  [['a', 'b', 'c'], 'c', false, 'a'],
  [['a', 'b', 'c'], 'a', true, 'c'],
  [['a', 'b', 'c'], 'a', false, null],
  [['a', 'b', 'c'], 'b', true, null],
  [['a', 'b', 'c'], 'outside', false, 'a'],
  [['a', 'b', 'c'], 'outside', true, 'c'],
  [['a'], 'a', false, 'a'],
  [[], null, false, 'dialog'],
  [[], null, true, 'dialog'],
])('candidates %j, focus on %j, backwards %j: %j', (candidates, active, backwards, expected) => {
  expect(wrappedFocus(candidates, active, backwards)).toBe(expected);
});
