#!/usr/bin/env node
// Converts the compiled French school-holiday dates (french-school-holidays.json, the ministry's
// open dataset fr-en-calendrier-scolaire with each row's source) into the breaks and coverage of
// the page's built-in school package. Only rows read from the official dataset are used; a
// description this script does not know stops it rather than being guessed.
//
//   node tools/school-package/convert.mjs INPUT.json SCHOOL-YEAR... > web/src/layers/frenchSchoolCalendar.json
import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';

const [input, ...schoolYears] = process.argv.slice(2);
if (input === undefined || schoolYears.length === 0) {
  console.error('usage: convert.mjs INPUT.json SCHOOL-YEAR...');
  process.exit(2);
}

const datasetUrl = 'https://data.education.gouv.fr/explore/dataset/fr-en-calendrier-scolaire/';
// Dataset zone → calendar id; calendar-year territories (Nouvelle Calédonie, Wallis et Futuna)
// do not fit the school-year form and are left out.
const calendars = new Map([
  ['A', 'zone-a'],
  ['B', 'zone-b'],
  ['C', 'zone-c'],
  ['Corse', 'corse'],
  ['Guadeloupe', 'guadeloupe'],
  ['Martinique', 'martinique'],
  ['Guyane', 'guyane'],
  ['Réunion', 'reunion'],
  ['Mayotte', 'mayotte'],
  ['Saint Pierre et Miquelon', 'saint-pierre-et-miquelon'],
  ['Polynésie', 'polynesie'],
]);
// Dataset description → break name and kind. A single day without class is a closure.
const breaks = new Map([
  ['Vacances de la Toussaint', 'autumn'],
  ['Vacances de Noël', 'christmas'],
  ["Vacances d'Hiver", 'winter'],
  ['Vacances de Printemps', 'spring'],
  ["Pont de l'Ascension", 'ascensionClosure'],
  ["Début des Vacances d'Été", 'summer'],
]);
const populations = new Map([
  ['-', 'students'],
  ['Élèves', 'students'],
]);

const bytes = readFileSync(input);
const data = JSON.parse(bytes.toString('utf8'));
const official = data.entries.filter(
  (entry) => entry.sourceType.startsWith('official open dataset') && schoolYears.includes(entry.schoolYear) && calendars.has(entry.zone),
);

const entries = [];
const starts = new Map();
for (const row of official) {
  const calendarId = calendars.get(row.zone);
  const population = populations.get(row.population);
  if (population === undefined) continue; // teachers' dates
  if (row.description === 'Rentrée des élèves') {
    starts.set(`${calendarId}/${row.schoolYear}`, row.start);
    continue;
  }
  const name = breaks.get(row.description);
  if (name === undefined) throw new Error(`unknown description: ${row.description}`);
  const singleDay = row.start === row.end;
  const closure = name === 'ascensionClosure';
  if (closure && !singleDay) throw new Error(`a bridge over several days: ${JSON.stringify(row)}`);
  if (name === 'summer' && !singleDay) throw new Error(`a summer row with an end: ${JSON.stringify(row)}`);
  if (!closure && name !== 'summer' && (row.end === null || row.end <= row.start)) throw new Error(`no return: ${JSON.stringify(row)}`);
  entries.push({
    id: `${calendarId}:${row.schoolYear}:${name}:${population}`,
    calendarId,
    schoolYear: row.schoolYear,
    name,
    sourceName: row.description,
    population,
    kind: closure ? 'closure' : 'break',
    departureDate: row.start,
    returnDate: closure || name === 'summer' ? null : row.end,
    closureEndDate: closure ? row.end : null,
    sourceUrls: [datasetUrl],
    rawStart: row.raw?.start_date ?? null,
    rawEnd: row.raw?.end_date ?? null,
  });
}

const order = [...calendars.values()];
entries.sort(
  (a, b) => order.indexOf(a.calendarId) - order.indexOf(b.calendarId) || a.schoolYear.localeCompare(b.schoolYear) || a.departureDate.localeCompare(b.departureDate),
);
const ids = new Set(entries.map((entry) => entry.id));
if (ids.size !== entries.length) throw new Error('two rows give the same entry id');

const coverage = [];
for (const entry of entries) {
  const key = `${entry.calendarId}/${entry.schoolYear}`;
  let item = coverage.find((candidate) => `${candidate.calendarId}/${candidate.schoolYear}` === key);
  if (item === undefined) {
    item = { calendarId: entry.calendarId, schoolYear: entry.schoolYear, fromDate: starts.get(key) ?? entry.departureDate, throughDate: entry.departureDate, status: 'complete', noteCodes: [] };
    coverage.push(item);
  }
  for (const date of [entry.departureDate, entry.returnDate, entry.closureEndDate]) {
    if (date !== null && date > item.throughDate) item.throughDate = date;
  }
  if (entry.kind === 'break' && entry.returnDate === null && !item.noteCodes.includes('returnUnknown')) item.noteCodes.push('returnUnknown');
}

const output = {
  sourceSha256: createHash('sha256').update(bytes).digest('hex'),
  datasetUrl,
  coverage,
  entries,
};
process.stdout.write(`${JSON.stringify(output, null, 1)}\n`);
