// Date forms and vague or recurring expressions quick capture declines to read.
import type { ScanFindings } from './captureTypes';
import { flagMatches } from './flagMatches';

const UNSUPPORTED_PATTERN =
  /[0-9]{1,2}\/[0-9]{1,2}(?:\/[0-9]{2,4})?|下个月|月底|月末|周末|明早|明晚|一会儿|稍后|每天|每周|每月|今晚|明年|今年/g;

/** Slash dates and vague or recurring expressions the capture does not read. */
export function scanUnsupported(text: string): ScanFindings {
  return flagMatches(text, UNSUPPORTED_PATTERN, 'unsupported');
}
