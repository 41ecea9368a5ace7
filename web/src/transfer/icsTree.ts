// An iCalendar text as a tree of components whose properties keep their raw (unfolded) line
// text beside the parser's typed reading, so that a line can be compared exactly as written.
import ICAL from 'ical.js';
import { DomainError } from '../errors/domainError';

/** One content line: its upper-case name, its text as written (unfolded) and the parser's jCal. */
export interface IcsProperty {
  readonly name: string;
  readonly raw: string;
  readonly jcal: unknown[];
}

/** One component: its upper-case name, its properties and its sub-components, in file order. */
export interface IcsNode {
  readonly name: string;
  readonly properties: IcsProperty[];
  readonly components: IcsNode[];
}

/** Components nested deeper than this are refused (calendars nest three deep), so no walk runs out of stack. */
export const ICS_MAX_DEPTH = 16;

function syntax(): never {
  throw new DomainError('INVALID_RECURRENCE', 'ics.syntax');
}

/** BEGIN or END with its component name, as the parser tells them (no parameters); null for a property. */
function boundary(line: string): { kind: 'BEGIN' | 'END'; name: string } | null {
  const valueAt = line.indexOf(':');
  const parameterAt = line.indexOf(';');
  if (valueAt === -1 || (parameterAt !== -1 && parameterAt < valueAt)) return null;
  const kind = line.slice(0, valueAt).toUpperCase();
  if (kind !== 'BEGIN' && kind !== 'END') return null;
  return { kind, name: line.slice(valueAt + 1).toUpperCase() };
}

function readProperty(line: string): IcsProperty {
  let jcal: unknown;
  try {
    jcal = ICAL.parse.property(line, ICAL.design.icalendar);
  } catch {
    syntax();
  }
  if (!Array.isArray(jcal) || typeof jcal[0] !== 'string') syntax();
  return { name: jcal[0].toUpperCase(), raw: line, jcal };
}

/**
 * The root components of a text (one leading byte-order mark removed), lines unfolded as
 * the parser unfolds them. A line the parser cannot read, a property outside any
 * component, a component that does not end under its own name, or one nested deeper than
 * `ICS_MAX_DEPTH` fails with "ics.syntax".
 */
export function readIcsTree(text: string): IcsNode[] {
  const body = text.startsWith('\uFEFF') ? text.slice(1) : text;
  const roots: IcsNode[] = [];
  const open: IcsNode[] = [];
  if (/[^ \t]/.test(body)) {
    ICAL.parse._eachLine(body, (_error, line) => {
      const mark = boundary(line);
      const current = open.at(-1);
      if (mark === null) {
        if (current === undefined) syntax();
        current.properties.push(readProperty(line));
      } else if (mark.kind === 'BEGIN') {
        if (open.length >= ICS_MAX_DEPTH) syntax();
        const node: IcsNode = { name: mark.name, properties: [], components: [] };
        (current === undefined ? roots : current.components).push(node);
        open.push(node);
      } else {
        if (current === undefined || current.name !== mark.name) syntax();
        open.pop();
      }
    });
  }
  if (open.length > 0) syntax();
  return roots;
}

/** The jCal of a node, for the parser's own component. */
function jcalOf(node: IcsNode): unknown[] {
  return [node.name.toLowerCase(), node.properties.map((property) => property.jcal), node.components.map(jcalOf)];
}

/** The parser's component of a node. */
export function icalComponent(node: IcsNode): ICAL.Component {
  return new ICAL.Component(jcalOf(node));
}

/** The node's properties of one name. */
export function propertiesNamed(node: IcsNode, name: string): IcsProperty[] {
  return node.properties.filter((property) => property.name === name);
}

/** The parser's property of a content line. */
export function icalProperty(property: IcsProperty): ICAL.Property {
  return new ICAL.Property(property.jcal);
}
