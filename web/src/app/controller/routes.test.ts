import { describe, expect, test } from 'vitest';
import { navigationEntries, recordKinds, routeFromHash } from './routes';

describe('routeFromHash', () => {
  test.each([
    ['#/settings', 'settings'],
    ['#/today', 'today'],
    ['#/trash', 'trash'],
    ['', 'calendar'],
    ['#', 'calendar'],
    ['#/', 'calendar'],
    ['#/nowhere', 'calendar'],
    ['#settings', 'calendar'],
    ['#/settings/', 'calendar'],
    ['#/Settings', 'calendar'],
    ['#//settings', 'calendar'],
  ])('%j names %s', (hash, route) => {
    expect(routeFromHash(hash)).toBe(route);
  });
});

test('the seven routes in navigation order, with their label keys', () => {
  expect(navigationEntries.map((entry) => entry.id)).toEqual(['calendar', 'today', 'notes', 'tasks', 'search', 'trash', 'settings']);
  expect(navigationEntries.map((entry) => entry.label)).toEqual(navigationEntries.map((entry) => `navigation.${entry.id}`));
  expect(recordKinds).toEqual(['event', 'note', 'task', 'milestone']);
});
