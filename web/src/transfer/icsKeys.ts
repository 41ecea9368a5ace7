// Comparison keys of iCalendar components: a component by its content lines as written, and a
// UID group by its events' visible lines.
import type { IcsNode } from './icsTree';

/** Lines a writer may change without changing what an event shows. */
const UNCOMPARED = new Set(['DTSTAMP', 'CREATED', 'LAST-MODIFIED', 'SEQUENCE', 'X-TESSAVORIN-RECORD-V3']);

function sorted(texts: string[]): string[] {
  return texts.sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

/** A component's name, its sorted content lines and, recursively, the sorted keys of its sub-components. */
export function icsComponentKey(node: IcsNode): string {
  return JSON.stringify([
    node.name,
    sorted(node.properties.map((property) => property.raw)),
    sorted(node.components.map(icsComponentKey)),
  ]);
}

/** The events of one UID group: each event's content lines but the uncompared ones, sorted; the events sorted by that text. */
export function icsGroupKey(events: readonly IcsNode[]): string {
  const keys = events.map((event) => JSON.stringify(sorted(event.properties.filter((property) => !UNCOMPARED.has(property.name)).map((property) => property.raw))));
  return JSON.stringify(sorted(keys));
}
