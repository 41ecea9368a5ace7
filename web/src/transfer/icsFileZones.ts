// The zone definitions of a calendar file, with the program's own block for each TZID the file
// uses but does not define.
import { DomainError } from '../errors/domainError';
import { historicalTimeZone } from './historicalTimeZone';
import type { IcsZoneOffsets } from './icsInstants';
import { icsComponentKey } from './icsKeys';
import { escapeIcsText } from './icsText';
import { type IcsNode, propertiesNamed, readIcsTree } from './icsTree';
import { icsBlockLines, ICS_FIRST_RULE_YEAR } from './icsZones';
import { type BlockOffsets, blockOffsets } from './vtimezoneOffsets';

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

/** A zone's block of the program's own, as lines with its TZID set to the name a file uses. */
interface ProgramBlock {
  readonly node: IcsNode;
  readonly lines: string[];
}

/** The program's VTIMEZONE of a zone with its TZID set to the name a file uses; the lookup's error when the data lacks it. */
async function programBlock(tzid: string): Promise<ProgramBlock> {
  const { block } = await historicalTimeZone(tzid);
  const lines = icsBlockLines(block).map((line) => (/^TZID[:;]/i.test(line) ? `TZID:${escapeIcsText(tzid)}` : line));
  const [node] = readIcsTree(lines.join('\r\n'));
  return { node, lines };
}

export class IcsFileZones implements IcsZoneOffsets {
  private readonly programs = new Map<string, Promise<ProgramBlock>>();
  /** Offsets of the TZIDs whose definition was found equal to the program's block. */
  private readonly checked = new Map<string, BlockOffsets>();
  private readonly keys = new WeakMap<IcsNode, string>();
  private keyCounts: Map<string, number> | null = null;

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
        definitions.set(tzid, [(await zones.programBlock(tzid)).node]);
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

  /** The `icsComponentKey` of a block, worked out once. */
  keyOf(node: IcsNode): string {
    let key = this.keys.get(node);
    if (key === undefined) {
      key = icsComponentKey(node);
      this.keys.set(node, key);
    }
    return key;
  }

  /** How many definitions (the added ones included) have a block's key. */
  definitionsWithKey(key: string): number {
    if (this.keyCounts === null) {
      this.keyCounts = new Map();
      for (const node of [...this.definitions.values()].flat()) {
        const own = this.keyOf(node);
        this.keyCounts.set(own, (this.keyCounts.get(own) ?? 0) + 1);
      }
    }
    return this.keyCounts.get(key) ?? 0;
  }

  private programBlock(tzid: string): Promise<ProgramBlock> {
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
    if (definitions.length !== 1 || this.keyOf(definitions[0]) !== this.keyOf(program.node)) {
      throw new DomainError('INVALID_RECURRENCE', 'ics.timeZoneDefinition');
    }
    if (!this.checked.has(tzid)) this.checked.set(tzid, blockOffsets(program.lines.join('\n'), ICS_FIRST_RULE_YEAR));
  }

  /**
   * The offsets a checked TZID's definition gives, read from its block by our own reader (the
   * parser's zones take only the first date of each RDATE line of a definition).
   */
  offsetsOf(tzid: string): BlockOffsets {
    const offsets = this.checked.get(tzid);
    if (offsets === undefined) throw new DomainError('INVALID_RECURRENCE', 'ics.timeZoneDefinition');
    return offsets;
  }
}
