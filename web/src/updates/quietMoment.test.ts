import { describe, expect, it } from 'vitest';
import { isQuietMoment } from './quietMoment';

const doc = (visibilityState: DocumentVisibilityState, match: string | null) => ({
  visibilityState,
  querySelector: (selectors: string) => {
    expect(selectors).toBe('dialog[open], input:focus, textarea:focus, [contenteditable=true]:focus');
    return match;
  },
});

describe('isQuietMoment', () => {
  it.each([
    ['visible', null, true],
    ['visible', 'input:focus', false],
    ['hidden', null, false],
    ['hidden', 'dialog[open]', false],
  ] as const)('%s with %s matching is %s', (visibility, match, quiet) => {
    expect(isQuietMoment(doc(visibility, match))).toBe(quiet);
  });
});
