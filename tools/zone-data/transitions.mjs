// The UTC offset history of a zone from the rule and zone lines of the tzdata package's JSON
// (the IANA source in numbers: zone offsets in minutes west of UTC, "until" as the line's wall
// clock in milliseconds, rule lines as in the source). A small zic: every transition up to
// the year before a zone's rules become open-ended, and those open-ended rules themselves.
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const DAY = 86_400;
/** Explicit transitions are written up to this year; open-ended rules continue as yearly rules. */
export const LAST_EXPLICIT_YEAR = 2037;

function daysInMonth(year, month) {
  return new Date(Date.UTC(year, month + 1, 0)).getUTCDate();
}

/** Day of month of an "on" field in a year and month (0-based month). */
export function ruleDay(on, year, month) {
  const weekdayOf = (day) => new Date(Date.UTC(year, month, day)).getUTCDay();
  if (on.startsWith('last')) {
    const weekday = WEEKDAYS.indexOf(on.slice(4));
    let day = daysInMonth(year, month);
    while (weekdayOf(day) !== weekday) day -= 1;
    return day;
  }
  const match = /^(\w{3})([<>]=)(\d+)$/.exec(on);
  if (match !== null) {
    const weekday = WEEKDAYS.indexOf(match[1]);
    let day = Number(match[3]);
    const step = match[2] === '>=' ? 1 : -1;
    while (weekdayOf(day) !== weekday) day += step;
    return day;
  }
  return Number(on);
}

/**
 * The package writes a line that ends with a bare year ("1977") as 31 December of that year;
 * the source means its first instant, 1 January.
 */
function untilSeconds(milliseconds) {
  const date = new Date(milliseconds);
  const yearEnd = date.getUTCMonth() === 11 && date.getUTCDate() === 31 && milliseconds % 86_400_000 === 0;
  return yearEnd ? Date.UTC(date.getUTCFullYear(), 0, 1) / 1000 : milliseconds / 1000;
}

function seconds(text) {
  return Math.round(Number(text) * 60);
}

function saveSeconds(rulesField) {
  const match = /^(-?)(\d+):(\d+)$/.exec(rulesField);
  if (match === null) return null;
  return (match[1] === '-' ? -1 : 1) * (Number(match[2]) * 3600 + Number(match[3]) * 60);
}

/** The name a zone line's format gives for an offset, a save and a rule letter. */
export function zoneName(format, offset, save, letter) {
  if (format.includes('/')) return format.split('/')[save !== 0 ? 1 : 0];
  if (format.includes('%z')) {
    const sign = offset < 0 ? '-' : '+';
    const total = Math.abs(offset);
    const hours = String(Math.floor(total / 3600)).padStart(2, '0');
    const minutes = Math.floor((total % 3600) / 60);
    return format.replace('%z', `${sign}${hours}${minutes === 0 ? '' : String(minutes).padStart(2, '0')}`);
  }
  return format.replace('%s', letter);
}

/** The events of named rules in the years given, each with its wall, standard or UTC time. */
function ruleEvents(rules, firstYear, lastYear) {
  const events = [];
  for (const rule of rules) {
    const [fromText, toText, , monthText, on, at, saveText, letter] = rule;
    const from = Number(fromText);
    const to = toText === 'only' ? from : toText === 'max' ? Infinity : Number(toText);
    const month = MONTHS.indexOf(monthText);
    for (let year = Math.max(from, firstYear); year <= Math.min(to, lastYear); year += 1) {
      const day = ruleDay(on, year, month);
      const time = Number(at[0]) * 3600 + Number(at[1]) * 60 + Number(at[2]);
      const local = Date.UTC(year, month, day) / 1000 + time;
      events.push({ rule, year, local, suffix: at[3] ?? 'w', save: Number(saveText) * 60, letter: letter === '-' ? '' : letter ?? '' });
    }
  }
  // Order by the time as written; within a year rules never overlap.
  return events.sort((a, b) => a.local - b.local);
}

function eventInstant(event, offset, saveBefore) {
  if (event.suffix === 'u' || event.suffix === 'g' || event.suffix === 'z') return event.local;
  if (event.suffix === 's') return event.local - offset;
  return event.local - offset - saveBefore;
}

/**
 * The zone's history: `first` (the offset and name before any transition) and `transitions`
 * ({at: UTC seconds, from, to, dst, name}), plus `openRules`: the rules that go on for ever
 * in the zone's last line, with that line's offset and format.
 */
export function zoneHistory(lines, rulesByName) {
  const transitions = [];
  let current = null;
  let save = 0;
  let letter = '';
  let start = -Infinity;
  let openRules = null;
  let initial = null;
  const push = (at, offset, dst, name) => {
    if (current !== null && current.to === offset && current.dst === dst && current.name === name) return;
    if (current === null) {
      current = { at, from: offset, to: offset, dst, name };
      initial = current;
      return;
    }
    const transition = { at, from: current.to, to: offset, dst, name };
    transitions.push(transition);
    current = transition;
  };

  lines.forEach((line, index) => {
    const [offsetText, rulesField, format, untilText] = line;
    const offset = -seconds(offsetText);
    const until = untilText === null ? Infinity : untilSeconds(Number(untilText));
    const fixed = rulesField === '-' ? 0 : saveSeconds(rulesField);
    const last = index === lines.length - 1;
    if (fixed !== null) {
      save = fixed;
      push(start, offset + save, save !== 0, zoneName(format, offset + save, save, ''));
      start = until - offset - save;
      return;
    }
    const rules = rulesByName[rulesField];
    const firstYear = start === -Infinity ? 1800 : new Date(start * 1000).getUTCFullYear() - 1;
    const lastYear = until === Infinity ? LAST_EXPLICIT_YEAR : new Date(until * 1000).getUTCFullYear() + 1;
    const events = ruleEvents(rules, firstYear, lastYear);
    // The save and letter in effect at the line's start: the last event before it, else the
    // first standard-time rule's letter.
    save = 0;
    letter = (rules.find((rule) => Number(rule[6]) === 0)?.[7] ?? '').replace(/^-$/, '');
    let position = 0;
    for (; position < events.length; position += 1) {
      const event = events[position];
      if (eventInstant(event, offset, save) > start) break;
      save = event.save;
      letter = event.letter;
    }
    push(start, offset + save, save !== 0, zoneName(format, offset + save, save, letter));
    const open = last && until === Infinity;
    for (; position < events.length; position += 1) {
      const event = events[position];
      const at = eventInstant(event, offset, save);
      if (at >= until - offset - save) break;
      if (open && event.rule[1] === 'max' && event.year >= LAST_EXPLICIT_YEAR) break;
      save = event.save;
      letter = event.letter;
      push(at, offset + save, save !== 0, zoneName(format, offset + save, save, letter));
    }
    if (open) {
      openRules = { offset, format, rules: rules.filter((rule) => rule[1] === 'max') };
    }
    start = until - offset - save;
  });
  return { first: initial, transitions, openRules };
}
