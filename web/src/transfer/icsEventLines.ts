// What the calendar import reads of one VEVENT, gathered in a single pass over its jCal
// properties: the walk over a large parsed file costs more than the reading itself.
import { type JcalComponent, type JcalProperty, jcalParameter } from './icsJcal';

export interface IcsEventLines {
  readonly component: JcalComponent;
  /** First properties of their names; null without one. */
  readonly start: JcalProperty | null;
  readonly end: JcalProperty | null;
  readonly recurrenceId: JcalProperty | null;
  /** First values of their names; null without one. */
  readonly uid: unknown;
  readonly summary: unknown;
  readonly description: unknown;
  readonly location: unknown;
  readonly status: unknown;
  readonly duration: unknown;
  readonly zoneMark: unknown;
  /** Holds RRULE or RDATE. */
  readonly recurring: boolean;
  /** Distinct TZID parameters of its properties. */
  readonly tzids: readonly string[];
  /** A property carries RANGE=THISANDFUTURE. */
  readonly thisAndFuture: boolean;
  /** Holds VALARM, ATTENDEE or ATTACH, which the import drops. */
  readonly metadata: boolean;
}

/** The first value of a property; null for none. */
function firstValue(property: JcalProperty | null): unknown {
  return property === null ? null : (property[3] ?? null);
}

export function readEventLines(component: JcalComponent): IcsEventLines {
  let start: JcalProperty | null = null;
  let end: JcalProperty | null = null;
  let recurrenceId: JcalProperty | null = null;
  let uid: JcalProperty | null = null;
  let summary: JcalProperty | null = null;
  let description: JcalProperty | null = null;
  let location: JcalProperty | null = null;
  let status: JcalProperty | null = null;
  let duration: JcalProperty | null = null;
  let zoneMark: JcalProperty | null = null;
  let recurring = false;
  let metadata = false;
  let thisAndFuture = false;
  const tzids: string[] = [];
  for (const property of component[1]) {
    switch (property[0]) {
      case 'dtstart': start ??= property; break;
      case 'dtend': end ??= property; break;
      case 'recurrence-id': recurrenceId ??= property; break;
      case 'uid': uid ??= property; break;
      case 'summary': summary ??= property; break;
      case 'description': description ??= property; break;
      case 'location': location ??= property; break;
      case 'status': status ??= property; break;
      case 'duration': duration ??= property; break;
      case 'x-tessavorin-timezone': zoneMark ??= property; break;
      case 'rrule': case 'rdate': recurring = true; break;
      case 'attendee': case 'attach': metadata = true; break;
      default: break;
    }
    const tzid = jcalParameter(property, 'tzid');
    if (tzid !== null && !tzids.includes(tzid)) tzids.push(tzid);
    const range = property[1].range;
    if (range !== undefined && String(range).toUpperCase() === 'THISANDFUTURE') thisAndFuture = true;
  }
  return {
    component, start, end, recurrenceId,
    uid: firstValue(uid), summary: firstValue(summary), description: firstValue(description), location: firstValue(location),
    status: firstValue(status), duration: firstValue(duration), zoneMark: firstValue(zoneMark),
    recurring, tzids, thisAndFuture, metadata: metadata || component[2].some((child) => child[0] === 'valarm'),
  };
}
