// The French school locations the picker offers (zones, academies, overseas territories), the
// calendars they follow, and the vocabulary of school packages: break names, note codes and
// populations.

export type SchoolLocationKind = 'zone' | 'academy' | 'territory';

export interface SchoolLocation {
  readonly id: string;
  /** The French name, searched by the picker. */
  readonly label: string;
  readonly kind: SchoolLocationKind;
  readonly calendarIds: readonly string[];
}

const rows: readonly [string, string, SchoolLocationKind, string][] = [
  ['zone-a', 'Zone A', 'zone', 'zone-a'],
  ['zone-b', 'Zone B', 'zone', 'zone-b'],
  ['zone-c', 'Zone C', 'zone', 'zone-c'],
  ['besancon', 'Besançon', 'academy', 'zone-a'],
  ['bordeaux', 'Bordeaux', 'academy', 'zone-a'],
  ['clermont-ferrand', 'Clermont-Ferrand', 'academy', 'zone-a'],
  ['dijon', 'Dijon', 'academy', 'zone-a'],
  ['grenoble', 'Grenoble', 'academy', 'zone-a'],
  ['limoges', 'Limoges', 'academy', 'zone-a'],
  ['lyon', 'Lyon', 'academy', 'zone-a'],
  ['poitiers', 'Poitiers', 'academy', 'zone-a'],
  ['aix-marseille', 'Aix-Marseille', 'academy', 'zone-b'],
  ['amiens', 'Amiens', 'academy', 'zone-b'],
  ['lille', 'Lille', 'academy', 'zone-b'],
  ['nancy-metz', 'Nancy-Metz', 'academy', 'zone-b'],
  ['nantes', 'Nantes', 'academy', 'zone-b'],
  ['nice', 'Nice', 'academy', 'zone-b'],
  ['normandie', 'Normandie', 'academy', 'zone-b'],
  ['orleans-tours', 'Orléans-Tours', 'academy', 'zone-b'],
  ['reims', 'Reims', 'academy', 'zone-b'],
  ['rennes', 'Rennes', 'academy', 'zone-b'],
  ['strasbourg', 'Strasbourg', 'academy', 'zone-b'],
  ['creteil', 'Créteil', 'academy', 'zone-c'],
  ['montpellier', 'Montpellier', 'academy', 'zone-c'],
  ['paris', 'Paris', 'academy', 'zone-c'],
  ['toulouse', 'Toulouse', 'academy', 'zone-c'],
  ['versailles', 'Versailles', 'academy', 'zone-c'],
  ['corse', 'Corse', 'territory', 'corse'],
  ['guadeloupe', 'Guadeloupe', 'territory', 'guadeloupe'],
  ['saint-martin', 'Saint-Martin', 'territory', 'saint-martin'],
  ['saint-barthelemy', 'Saint-Barthélemy', 'territory', 'saint-barthelemy'],
  ['martinique', 'Martinique', 'territory', 'martinique'],
  ['guyane', 'Guyane', 'territory', 'guyane'],
  ['reunion', 'La Réunion', 'territory', 'reunion'],
  ['mayotte', 'Mayotte', 'territory', 'mayotte'],
  ['saint-pierre-et-miquelon', 'Saint-Pierre-et-Miquelon', 'territory', 'saint-pierre-et-miquelon'],
  ['polynesie', 'Polynésie française', 'territory', 'polynesie'],
  ['nouvelle-caledonie', 'Nouvelle-Calédonie', 'territory', 'nouvelle-caledonie'],
  ['wallis-et-futuna', 'Wallis-et-Futuna', 'territory', 'wallis-et-futuna'],
];

export const schoolLocations: readonly SchoolLocation[] = Object.freeze(
  rows.map(([id, label, kind, calendarId]) => Object.freeze({ id, label, kind, calendarIds: Object.freeze([calendarId]) })),
);

export const schoolLocationIds: readonly string[] = Object.freeze(schoolLocations.map((location) => location.id));

/** The 15 calendars of the table: three zones and twelve territories. */
export const schoolCalendarIds: readonly string[] = Object.freeze([
  ...new Set(schoolLocations.flatMap((location) => location.calendarIds)),
]);

export const schoolBreakNames = [
  'autumn',
  'christmas',
  'winter',
  'spring',
  'summer',
  'ascensionClosure',
  'carnival',
  'easter',
  'november',
  'february',
  'september',
  'may',
  'australSummer',
  'australWinter',
  'firstPeriod',
  'thirdPeriod',
  'fourthPeriod',
  'paschal',
  'abolition',
  'midLent',
  'solidarity',
  'localClosure',
  'schoolStart',
] as const;

export type SchoolBreakName = (typeof schoolBreakNames)[number];

export const schoolNoteCodes = [
  'sourceGaps',
  'sourceDisagreement',
  'returnUnknown',
  'uncorroborated',
  'territoryRules',
  'schoolStartUnknown',
] as const;

export type SchoolNoteCode = (typeof schoolNoteCodes)[number];

export const schoolPopulations = ['students', 'primary', 'secondary'] as const;

export type SchoolPopulation = (typeof schoolPopulations)[number];

/** The catalogue key of a location id: "nancy-metz" → "nancyMetz". */
export function locationMessageKey(id: string): string {
  return id.replace(/-([a-z])/g, (_match, letter: string) => letter.toUpperCase());
}
