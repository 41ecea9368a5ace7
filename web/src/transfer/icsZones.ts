// The VTIMEZONE blocks a calendar export writes and the local date-times written next to them,
// computed from the block's own rules.
import { DomainError } from '../errors/domainError';
import { compactDate } from '../record/rules/recurrenceValue';
import { dateTextOfDayNumber, epochSecondsOfInstantText, SECONDS_PER_DAY } from '../time/civil';
import { historicalTimeZone } from './historicalTimeZone';
import { type BlockOffsets, blockOffsets } from './vtimezoneOffsets';

/** Yearly zone rules are first followed up to this year, later on demand. */
export const ICS_FIRST_RULE_YEAR = 2040;

/** A zone as an export writes it: its canonical id, its block's content lines and their offsets. */
export interface IcsZone {
  readonly id: string;
  readonly lines: readonly string[];
  readonly offsets: BlockOffsets;
}

/** The unfolded content lines of a block, empty lines dropped. */
export function icsBlockLines(block: string): string[] {
  return block.replace(/\r?\n[ \t]/g, '').split(/\r?\n/).filter((line) => line !== '');
}

/** A zone of the embedded data by any of its names; null when the data lacks it. */
export async function lookUpIcsZone(name: string): Promise<IcsZone | null> {
  try {
    const { id, block } = await historicalTimeZone(name);
    const lines = icsBlockLines(block);
    return { id, lines, offsets: blockOffsets(lines.join('\n'), ICS_FIRST_RULE_YEAR) };
  } catch (error) {
    if (!(error instanceof DomainError) || error.field !== 'ics.timeZone') throw error;
    return null;
  }
}

/** The zones of the given names, each looked up once; null for a name the data lacks. */
export async function lookUpIcsZones(names: Iterable<string>): Promise<Map<string, IcsZone | null>> {
  const zones = new Map<string, IcsZone | null>();
  for (const name of names) {
    if (!zones.has(name)) zones.set(name, await lookUpIcsZone(name));
  }
  return zones;
}

/** The block lines of the given zones in order, each canonical id once. */
export function icsZoneBlocks(zones: Iterable<IcsZone>): string[] {
  const written = new Set<string>();
  const lines: string[] = [];
  for (const zone of zones) {
    if (written.has(zone.id)) continue;
    written.add(zone.id);
    lines.push(...zone.lines);
  }
  return lines;
}

/** The local date-time of an instant by the block's own rules: YYYYMMDDTHHMMSS. */
export function icsLocalDateTime(instant: string, offsets: BlockOffsets): string {
  const epoch = epochSecondsOfInstantText(instant);
  const local = epoch + offsets.offsetAt(epoch);
  const day = Math.floor(local / SECONDS_PER_DAY);
  const second = local - day * SECONDS_PER_DAY;
  const pad = (value: number) => String(value).padStart(2, '0');
  return `${compactDate(dateTextOfDayNumber(day))}T${pad(Math.floor(second / 3600))}${pad(Math.floor((second % 3600) / 60))}${pad(second % 60)}`;
}
