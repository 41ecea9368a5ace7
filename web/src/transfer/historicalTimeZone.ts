// The VTIMEZONE texts of the embedded IANA release, looked up by any name of a zone.
import { DomainError } from '../errors/domainError';
import { canonicalZoneName } from '../time/zoneIdentity';

/** A zone's canonical id in the embedded release and its VTIMEZONE text (LF breaks, no TZURL). */
export interface HistoricalTimeZone {
  id: string;
  block: string;
}

let blocks: Promise<Readonly<Record<string, string>>> | null = null;

/** The embedded VTIMEZONE texts, loaded on first use and kept. */
function zoneBlocks(): Promise<Readonly<Record<string, string>>> {
  blocks ??= import('../time/zoneBlocks.json').then((module) => module.default as Readonly<Record<string, string>>).catch((error: unknown) => {
    blocks = null;
    throw error;
  });
  return blocks;
}

function resolvedName(zone: string): string | null {
  try {
    return new Intl.DateTimeFormat('en-US', { timeZone: zone }).resolvedOptions().timeZone;
  } catch {
    return null;
  }
}

/**
 * The VTIMEZONE of a zone name from the embedded IANA data: the name itself when the release
 * knows it (in any case), else the name the platform resolves it to, through the alias table.
 */
export async function historicalTimeZone(zone: string): Promise<HistoricalTimeZone> {
  const data = await zoneBlocks();
  const resolved = typeof zone === 'string' ? resolvedName(zone) : null;
  if (resolved === null) throw new DomainError('INVALID_TIME_ZONE', 'ics.timeZone');
  const direct = canonicalZoneName(zone);
  const id = Object.prototype.hasOwnProperty.call(data, direct) ? direct : canonicalZoneName(resolved);
  const block = Object.prototype.hasOwnProperty.call(data, id) ? data[id] : undefined;
  if (block === undefined) throw new DomainError('INVALID_TIME_ZONE', 'ics.timeZone');
  return { id, block: block.replace(/^TZURL:[^\n]*\n/m, '') };
}
