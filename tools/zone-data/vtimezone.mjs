// VTIMEZONE text of one zone from its history (transitions.mjs): the explicit transitions as
// STANDARD and DAYLIGHT observances with DTSTART and RDATE lines, grouped by offsets and name,
// and the open-ended rules as yearly RRULE observances. Lines end with LF.
import { LAST_EXPLICIT_YEAR, ruleDay } from './transitions.mjs';

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const WEEKDAY_CODES = { Sun: 'SU', Mon: 'MO', Tue: 'TU', Wed: 'WE', Thu: 'TH', Fri: 'FR', Sat: 'SA' };
/** Open-ended rules that cannot be written as a yearly rule go on as dates up to this year. */
const LAST_LISTED_YEAR = 2100;
const RDATES_PER_LINE = 4;

function pad(value, width = 2) {
  return String(value).padStart(width, '0');
}

/** Local date-time of an instant under an offset: YYYYMMDDTHHMMSS. */
export function localText(at, offset) {
  const date = new Date((at + offset) * 1000);
  return `${pad(date.getUTCFullYear(), 4)}${pad(date.getUTCMonth() + 1)}${pad(date.getUTCDate())}T` +
    `${pad(date.getUTCHours())}${pad(date.getUTCMinutes())}${pad(date.getUTCSeconds())}`;
}

export function offsetText(offset) {
  const total = Math.abs(offset);
  const seconds = total % 60;
  const text = `${offset < 0 ? '-' : '+'}${pad(Math.floor(total / 3600))}${pad(Math.floor((total % 3600) / 60))}`;
  return seconds === 0 ? text : `${text}${pad(seconds)}`;
}

function observance(dst, name, from, to, lines) {
  const kind = dst ? 'DAYLIGHT' : 'STANDARD';
  return [`BEGIN:${kind}`, `TZNAME:${name}`, `TZOFFSETFROM:${offsetText(from)}`, `TZOFFSETTO:${offsetText(to)}`, ...lines, `END:${kind}`];
}

/** The BY parts of a rule's "on" field, when its wall-clock day is the rule's own day. */
function yearlyRule(month, on) {
  const byMonth = `FREQ=YEARLY;BYMONTH=${MONTHS.indexOf(month) + 1}`;
  if (on.startsWith('last')) return `${byMonth};BYDAY=-1${WEEKDAY_CODES[on.slice(4)]}`;
  const match = /^(\w{3})([<>]=)(\d+)$/.exec(on);
  if (match === null) return `${byMonth};BYMONTHDAY=${Number(on)}`;
  const day = Number(match[3]);
  const first = match[2] === '>=' ? day : day - 6;
  if ((first - 1) % 7 === 0) return `${byMonth};BYDAY=${(first - 1) / 7 + 1}${WEEKDAY_CODES[match[1]]}`;
  const days = Array.from({ length: 7 }, (_, index) => first + index).filter((value) => value >= 1 && value <= 31);
  return `${byMonth};BYMONTHDAY=${days.join(',')};BYDAY=${WEEKDAY_CODES[match[1]]}`;
}

function eventInstant(rule, year, offset, saveBefore) {
  const [, , , month, on, at] = rule;
  const local = Date.UTC(year, MONTHS.indexOf(month), ruleDay(on, year, MONTHS.indexOf(month))) / 1000 +
    Number(at[0]) * 3600 + Number(at[1]) * 60 + Number(at[2]);
  const suffix = at[3] ?? 'w';
  if (suffix === 'u' || suffix === 'g' || suffix === 'z') return local;
  return suffix === 's' ? local - offset : local - offset - saveBefore;
}

function letterName(format, offset, save, letter, zoneName) {
  return zoneName(format, offset + save, save, letter === '-' ? '' : letter ?? '');
}

export function vtimezone(id, history, lastModified, zoneName) {
  const lines = ['BEGIN:VTIMEZONE', `TZID:${id}`, `LAST-MODIFIED:${lastModified}`, `TZURL:https://www.tzurl.org/zoneinfo/${id}`,
    `X-LIC-LOCATION:${id}`, `X-PROLEPTIC-TZNAME:${history.first.name}`];
  const groups = new Map();
  for (const transition of history.transitions) {
    const key = `${transition.dst}|${transition.from}|${transition.to}|${transition.name}`;
    if (!groups.has(key)) groups.set(key, { ...transition, starts: [] });
    groups.get(key).starts.push(localText(transition.at, transition.from));
  }
  const open = history.openRules;
  if (history.transitions.length === 0 && (open === null || open.rules.length === 0)) {
    const { to, dst, name } = history.first;
    lines.push(...observance(dst, name, to, to, ['DTSTART:16010101T000000']));
  }
  if (open !== null && open.rules.length > 0) {
    const saves = open.rules.map((rule) => Number(rule[6]) * 60);
    open.rules.forEach((rule, index) => {
      const save = saves[index];
      const saveBefore = saves.length === 2 ? saves[1 - index] : 0;
      const from = open.offset + saveBefore;
      const to = open.offset + save;
      const name = letterName(open.format, open.offset, save, rule[7], zoneName);
      const first = eventInstant(rule, LAST_EXPLICIT_YEAR, open.offset, saveBefore);
      const start = localText(first, from);
      const ruleMonthDay = `${pad(MONTHS.indexOf(rule[3]) + 1)}${pad(ruleDay(rule[4], LAST_EXPLICIT_YEAR, MONTHS.indexOf(rule[3])))}`;
      if (start.slice(4, 8) === ruleMonthDay) {
        lines.push(...observance(save !== 0, name, from, to, [`DTSTART:${start}`, `RRULE:${yearlyRule(rule[3], rule[4])}`]));
        return;
      }
      // The wall clock reaches another day than the rule names: list the dates instead.
      const key = `${save !== 0}|${from}|${to}|${name}`;
      if (!groups.has(key)) groups.set(key, { dst: save !== 0, from, to, name, starts: [] });
      for (let year = LAST_EXPLICIT_YEAR; year <= LAST_LISTED_YEAR; year += 1) {
        groups.get(key).starts.push(localText(eventInstant(rule, year, open.offset, saveBefore), from));
      }
    });
  }
  for (const group of groups.values()) {
    const [first, ...rest] = group.starts;
    const rdates = [];
    for (let index = 0; index < rest.length; index += RDATES_PER_LINE) {
      rdates.push(`RDATE:${rest.slice(index, index + RDATES_PER_LINE).join(',')}`);
    }
    lines.push(...observance(group.dst, group.name, group.from, group.to, [`DTSTART:${first}`, ...rdates]));
  }
  lines.push('END:VTIMEZONE');
  return `${lines.join('\n')}\n`;
}
