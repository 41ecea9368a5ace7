import { expect, it } from 'vitest';
import { translate } from '../../messages';
import { captureIssueKey } from './captureIssueKey';
import { CAPTURE_ISSUES } from './captureTypes';

it.each(CAPTURE_ISSUES)('issue %s has a catalogue text', (issue) => {
  const key = captureIssueKey(issue);
  expect(key).toBe(`capture.issue.${issue}`);
  expect(translate(key)).not.toBe(key);
});
