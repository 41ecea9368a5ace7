// The parser's jCal arrays read directly, without its component and property objects: a
// component is [name, properties, components], a property [name, parameters, type, ...values],
// names in lower case. Dates and date-times are read from the parser's value text.
import { DomainError } from '../errors/domainError';
import { daysInMonth } from '../time/civil';

export type JcalProperty = [string, { [name: string]: unknown }, string, ...unknown[]];
export type JcalComponent = [string, JcalProperty[], JcalComponent[]];

/** A date or date-time value as written, before any zone is applied. */
export interface IcsTime {
  readonly isDate: boolean;
  /** Written in UTC (a trailing "Z"). */
  readonly utc: boolean;
  readonly year: number;
  readonly month: number;
  readonly day: number;
  readonly hour: number;
  readonly minute: number;
  readonly second: number;
}


/** The first property of a name; null without one. */
export function jcalProperty(component: JcalComponent, name: string): JcalProperty | null {
  for (const property of component[1]) if (property[0] === name) return property;
  return null;
}

/** Every property of a name, in file order. */
export function jcalProperties(component: JcalComponent, name: string): JcalProperty[] {
  return component[1].filter((property) => property[0] === name);
}

/** The first value of the first property of a name; null without one. */
export function jcalValue(component: JcalComponent, name: string): unknown {
  const property = jcalProperty(component, name);
  return property === null ? null : (property[3] ?? null);
}

/** A parameter that holds one text value; null otherwise. */
export function jcalParameter(property: JcalProperty, name: string): string | null {
  const value = property[1][name];
  return typeof value === 'string' ? value : null;
}

/** The number of the decimal digits at [from, to); NaN when one is not a digit. */
function digits(text: string, from: number, to: number): number {
  let value = 0;
  for (let index = from; index < to; index += 1) {
    const digit = text.charCodeAt(index) - 48;
    if (digit < 0 || digit > 9) return Number.NaN;
    value = value * 10 + digit;
  }
  return value;
}

/**
 * A date ("2026-06-01") or date-time ("2026-06-01T10:00:00", "Z" for UTC) value of the parser.
 * A value that is neither, or names no calendar date or time of day, fails with "ICS_INVALID"
 * (a leap second is allowed). Read by hand: every date of a file passes here.
 */
export function readIcsTime(value: unknown): IcsTime {
  const text = typeof value === 'string' ? value : '';
  const isDate = text.length === 10;
  const utc = text.length === 20 && text[19] === 'Z';
  const shaped = text[4] === '-' && text[7] === '-'
    && (isDate || ((text.length === 19 || utc) && text[10] === 'T' && text[13] === ':' && text[16] === ':'));
  if (!shaped) throw new DomainError('ICS_INVALID');
  const time: IcsTime = {
    isDate, utc, year: digits(text, 0, 4), month: digits(text, 5, 7), day: digits(text, 8, 10),
    hour: isDate ? 0 : digits(text, 11, 13), minute: isDate ? 0 : digits(text, 14, 16), second: isDate ? 0 : digits(text, 17, 19),
  };
  // NaN fails every comparison, so a value with a non-digit is refused here too.
  const validDate = time.year >= 1 && time.month >= 1 && time.month <= 12 && time.day >= 1 && time.day <= daysInMonth(time.year, time.month);
  if (!validDate || !(time.hour <= 23 && time.minute <= 59 && time.second <= 60)) throw new DomainError('ICS_INVALID');
  return time;
}
