// Turning pattern matches into uncertain spans and capture issues.
import type { CaptureIssue, CaptureSpan, ScanFindings } from './captureTypes';

/** Every match of a global pattern becomes an uncertain span and raises the issue. */
export function flagMatches(text: string, pattern: RegExp, issue: CaptureIssue): ScanFindings {
  const spans: CaptureSpan[] = [];
  for (const match of text.matchAll(pattern)) {
    spans.push({ start: match.index, end: match.index + match[0].length, uncertain: true });
  }
  return { spans, issues: spans.length > 0 ? [issue] : [] };
}
