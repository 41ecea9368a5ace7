// The festival vocabulary shared by the lunar layer, the built-in holiday tables and the
// holiday packages, and the regions a holiday entry may name.

export const festivalNames = [
  'newYear',
  'spring',
  'eve',
  'lantern',
  'qingming',
  'labour',
  'dragonBoat',
  'qixi',
  'midAutumn',
  'doubleNinth',
  'national',
  'nationalMidAutumn',
  'victory',
  'bastille',
  'armistice',
  'ascension',
  'assumption',
  'christmas',
  'whitMonday',
  'easterMonday',
  'allSaints',
  'stStephen',
  'goodFriday',
] as const;

export type FestivalName = (typeof festivalNames)[number];

export const holidayRegions = ['CN', 'FR-metropole', 'FR-alsace-moselle'] as const;

export type HolidayRegion = (typeof holidayRegions)[number];

export type FranceRegion = 'metropole' | 'alsace-moselle';

export function franceHolidayRegion(region: FranceRegion): HolidayRegion {
  return region === 'alsace-moselle' ? 'FR-alsace-moselle' : 'FR-metropole';
}
