// Time-like remains of a capture text that no scanner understood.
import type { ScanFindings } from './captureTypes';
import { flagMatches } from './flagMatches';
import { PERIOD_WORD_ALTERNATIVES } from './vocabulary';

const QUARTER_COUNT = '0-9一二三四两';
const NUMBER = '0-9零一二三四五六七八九十两';

// Number runs are only tried from their first character, which keeps the scan linear.
const LEFTOVER_PATTERN = new RegExp(
  [
    `(?<![${QUARTER_COUNT}])[${QUARTER_COUNT}]+刻钟?`,
    `(?<![${NUMBER}])[${NUMBER}]+(?:小时|分钟|秒|年|月|日|号)`,
    '\\b(?:AM|PM|Z)\\b',
    '[+-][0-9]{2}:[0-9]{2}',
    '左右|前后|大约|大概|约',
    PERIOD_WORD_ALTERNATIVES,
  ].join('|'),
  'gi',
);

/**
 * Time-like remains in a text whose recognised stretches are already blanked out:
 * quarter hours, numbers with time units, AM/PM/Z, offsets, approximations and
 * period words without a time.
 */
export function scanLeftovers(blankedText: string): ScanFindings {
  return flagMatches(blankedText, LEFTOVER_PATTERN, 'unsupported');
}
