// Zone names and offsets in a capture text, which quick capture does not read.
import type { ScanFindings } from './captureTypes';
import { flagMatches } from './flagMatches';

// Whole words only for the Latin forms; "_" counts as a letter so America/New_York is one name.
const TIME_ZONE_PATTERN =
  /\b(?:[a-z_]+\/[a-z_]+|UTC(?:[+-][0-9]{1,2}(?::?[0-9]{2})?)?|GMT(?:[+-][0-9]{1,2})?|CEST|CST|EST|PST|CET)\b|北京时间|巴黎时间|当地时间|时区/gi;

/** Zone names, UTC or GMT offsets, zone abbreviations and zone words: the text names its own zone. */
export function scanTimeZones(text: string): ScanFindings {
  return flagMatches(text, TIME_ZONE_PATTERN, 'timeZone');
}
