// The line grammar of one recurrence line: property, parameters and value.
import { DomainError } from '../../errors/domainError';
import { recurrenceLimits } from './recurrenceLimits';
import type { RecurrenceParameters } from './recurrenceTypes';

export type RecurrenceProperty = 'RRULE' | 'RDATE' | 'EXDATE';

export interface RecurrenceLine {
  readonly property: RecurrenceProperty;
  readonly parameters: RecurrenceParameters;
  readonly value: string;
}

const LINE = /^(RRULE|RDATE|EXDATE)((?:;[A-Za-z0-9-]+=[^;:,"]*)*):(.+)$/;
const PARAMETER = /;([A-Za-z0-9-]+)=([^;:,"]*)/g;
const FORBIDDEN = /[\r\n\0]/;

function refuse(field: string): never {
  throw new DomainError('INVALID_RECURRENCE', field);
}

/** One line of a recurrence set by the line grammar: its property, parameters and value. */
export function readRecurrenceLine(line: unknown): RecurrenceLine {
  if (typeof line !== 'string' || line.length > recurrenceLimits.ruleLength || FORBIDDEN.test(line)) {
    refuse('recurrence.line');
  }
  const match = LINE.exec(line);
  if (match === null) refuse('recurrence.property');
  const property = match[1] as RecurrenceProperty;
  const parameters: { TZID?: string; VALUE?: string } = {};
  for (const [, name, value] of match[2].matchAll(PARAMETER)) {
    if ((name !== 'TZID' && name !== 'VALUE') || value === '' || parameters[name] !== undefined || property === 'RRULE') {
      refuse('recurrence.parameter');
    }
    parameters[name] = value;
  }
  return { property, parameters, value: match[3] };
}
