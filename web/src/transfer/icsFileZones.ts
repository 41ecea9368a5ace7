// The zone definitions of a calendar file, with the program's own block for each TZID the file
// uses but does not define.
import ICAL from 'ical.js';
import { DomainError } from '../errors/domainError';
import { historicalTimeZone } from './historicalTimeZone';
import type { IcsTimezones } from './icsInstants';
import { icsComponentKey } from './icsKeys';
import { escapeIcsText } from './icsText';
import { icalComponent, type IcsNode, propertiesNamed, readIcsTree } from './icsTree';
import { icsBlockLines } from './icsZones';

function tzidOfDefinition(node: IcsNode): string | null {
  const [property] = propertiesNamed(node, 'TZID');
  const value = property?.jcal[3];
  return typeof value === 'string' ? value : null;
}

/** Every TZID parameter of the components outside VTIMEZONE, in file order. */
export function usedTzids(nodes: readonly IcsNode[]): string[] {
  const found = new Set<string>();
  const walk = (node: IcsNode) => {
    if (node.name === 'VTIMEZONE') return;
    for (const property of node.properties) {
      const tzid = (property.jcal[1] as { tzid?: unknown }).tzid;
      if (typeof tzid === 'string') found.add(tzid);
    }
    node.components.forEach(walk);
  };
  nodes.forEach(walk);
  return [...found];
}

/** The program's VTIMEZONE of a zone with its TZID set to the name a file uses; the lookup's error when the data lacks it. */
async function programBlock(tzid: string): Promise<IcsNode> {
  const { block } = await historicalTimeZone(tzid);
  const lines = icsBlockLines(block).map((line) => (/^TZID[:;]/i.test(line) ? `TZID:${escapeIcsText(tzid)}` : line));
  const [node] = readIcsTree(lines.join('\r\n'));
  return node;
}

export class IcsFileZones implements IcsTimezones {
  private readonly programs = new Map<string, Promise<IcsNode>>();
  private readonly timezones = new Map<string, ICAL.Timezone>();

  private constructor(private readonly definitions: Map<string, IcsNode[]>) {}

  /** The file's definitions, and the program's block for each TZID it uses without defining (a failed lookup left out). */
  static async read(calendar: IcsNode): Promise<IcsFileZones> {
    const definitions = new Map<string, IcsNode[]>();
    for (const node of calendar.components) {
      const tzid = node.name === 'VTIMEZONE' ? tzidOfDefinition(node) : null;
      if (tzid !== null) definitions.set(tzid, [...(definitions.get(tzid) ?? []), node]);
    }
    const zones = new IcsFileZones(definitions);
    for (const tzid of usedTzids(calendar.components)) {
      if (definitions.has(tzid)) continue;
      try {
        definitions.set(tzid, [await zones.programBlock(tzid)]);
      } catch {
        // The groups that use it fail on their own.
      }
    }
    return zones;
  }

  /** The definitions of a TZID: the file's, or the program's block added for it. */
  definitionsOf(tzid: string): readonly IcsNode[] {
    return this.definitions.get(tzid) ?? [];
  }

  /** Every definition, the added ones included. */
  allDefinitions(): IcsNode[] {
    return [...this.definitions.values()].flat();
  }

  programBlock(tzid: string): Promise<IcsNode> {
    let block = this.programs.get(tzid);
    if (block === undefined) {
      block = programBlock(tzid);
      this.programs.set(tzid, block);
    }
    return block;
  }

  /**
   * Refuses a TZID without a block of the program's own (that lookup's error), defined other
   * than exactly once, or defined otherwise than by that block ("ics.timeZoneDefinition").
   */
  async checkDefinition(tzid: string): Promise<void> {
    const program = await this.programBlock(tzid);
    const definitions = this.definitionsOf(tzid);
    if (definitions.length !== 1 || icsComponentKey(definitions[0]) !== icsComponentKey(program)) {
      throw new DomainError('INVALID_RECURRENCE', 'ics.timeZoneDefinition');
    }
  }

  /** The parser's zone of a TZID defined exactly once. */
  timezone(tzid: string): ICAL.Timezone {
    let zone = this.timezones.get(tzid);
    if (zone === undefined) {
      const definitions = this.definitionsOf(tzid);
      if (definitions.length !== 1) throw new DomainError('INVALID_RECURRENCE', 'ics.timeZoneDefinition');
      zone = new ICAL.Timezone({ component: icalComponent(definitions[0]), tzid });
      this.timezones.set(tzid, zone);
    }
    return zone;
  }
}
