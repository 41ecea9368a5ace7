// Catalogue keys of the quick-capture issues.
import type { CaptureIssue } from './captureTypes';

/** The catalogue key of an issue's text. */
export function captureIssueKey(issue: CaptureIssue): string {
  return `capture.issue.${issue}`;
}
