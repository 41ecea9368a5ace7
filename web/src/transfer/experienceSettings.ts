// The experience settings a JSON backup carries (view state, calendar sets, saved queries,
// time budgets), and the view-state check the continuity store uses too.
import { validateDate, validateTimeZone } from '../time';
import { validateUuid, type CalendarDisplay, type RecordKind, type RecordStatus } from '../record';
import type { JsonObject } from '../record/objectKeys';
import { parseCalendarDisplay } from './backupSettings';
import { boundedText, integerFrom, knownObject, oneOf, present, refuse, textList } from './settingsRules';

export interface SavedFilter {
  kinds?: RecordKind[];
  statuses?: RecordStatus[];
  tags?: string[];
  dateMode?: 'none' | 'range' | 'overdue' | 'any';
  startDate?: string;
  endDateExclusive?: string;
  relativeDate?: 'thisWeek' | 'thisMonth' | 'nextMonth';
  text?: string;
}

export interface ScrollPosition {
  key: string;
  top: number;
  left: number;
}

export interface ExperienceView {
  version: 1;
  theme?: 'system' | 'light' | 'dark';
  density?: 'comfortable' | 'compact';
  fontScale?: '1' | '1.25' | '1.5' | '2';
  route?: 'today' | 'calendar' | 'notes' | 'search';
  view?: 'month' | 'week' | 'agenda';
  date?: string;
  scroll?: ScrollPosition[];
  selection?: { sourceIds: string[] };
  filter?: SavedFilter;
}

export interface CalendarSet {
  id: string;
  name: string;
  sourceIds: string[];
  calendarDisplay: CalendarDisplay;
  density: 'comfortable' | 'compact';
}

export interface SavedQuery {
  id: string;
  name: string;
  typedFilter: SavedFilter;
}

export interface TimeBudget {
  id: string;
  name: string;
  targetMinutes: number;
  weekStartsOn: number;
  timeZone: string;
  tagFilter: string[];
}

export interface VersionedItems<T> {
  version: 1;
  items: T[];
}

export interface ExperienceSettings {
  experienceView?: ExperienceView;
  calendarSets?: VersionedItems<CalendarSet>;
  savedQueries?: VersionedItems<SavedQuery>;
  budgets?: VersionedItems<TimeBudget>;
}

export const experienceLimits = Object.freeze({
  scrollEntries: 20,
  scrollKeyLength: 100,
  scrollOffset: 100_000_000,
  selectionSources: 50,
  sourceIdLength: 500,
  calendarSets: 20,
  savedQueries: 30,
  budgets: 30,
  nameLength: 80,
  filterText: 500,
  tags: 20,
  tagLength: 40,
  budgetMinutes: 10_080,
});

const filterMembers = ['kinds', 'statuses', 'tags', 'dateMode', 'startDate', 'endDateExclusive', 'relativeDate', 'text'] as const;
const kinds = ['event', 'note', 'task', 'milestone'] as const;
const statuses = ['active', 'completed', 'archived'] as const;

function listOf<T extends string>(value: unknown, allowed: readonly T[], maxItems: number, field: string): T[] {
  const list = textList(value, maxItems, 20, field);
  for (const item of list) oneOf(item, allowed, field);
  return list as T[];
}

/** A saved list filter; present members only, in a fixed order. */
export function parseSavedFilter(value: unknown): SavedFilter {
  const field = 'experience.filter';
  const object = knownObject(value, filterMembers, field);
  const filter: SavedFilter = {};
  if (present(object, 'kinds')) filter.kinds = listOf(object.kinds, kinds, 4, field);
  if (present(object, 'statuses')) filter.statuses = listOf(object.statuses, statuses, 3, field);
  if (present(object, 'tags')) filter.tags = textList(object.tags, experienceLimits.tags, experienceLimits.tagLength, field);
  if (present(object, 'dateMode')) filter.dateMode = oneOf(object.dateMode, ['none', 'range', 'overdue', 'any'] as const, field);
  if (present(object, 'startDate')) filter.startDate = validateDate(object.startDate, field);
  if (present(object, 'endDateExclusive')) filter.endDateExclusive = validateDate(object.endDateExclusive, field);
  if (present(object, 'relativeDate')) filter.relativeDate = oneOf(object.relativeDate, ['thisWeek', 'thisMonth', 'nextMonth'] as const, field);
  if (present(object, 'text')) filter.text = boundedText(object.text, experienceLimits.filterText, field);

  const dates = filter.startDate !== undefined || filter.endDateExclusive !== undefined;
  const relative = filter.relativeDate !== undefined;
  if (filter.dateMode === 'range') {
    const bothDates = filter.startDate !== undefined && filter.endDateExclusive !== undefined && filter.startDate < filter.endDateExclusive;
    if (relative ? dates : !bothDates) refuse(field);
  } else if (dates || relative) {
    refuse(field);
  }
  return filter;
}

const viewMembers = ['version', 'theme', 'density', 'fontScale', 'route', 'view', 'date', 'scroll', 'selection', 'filter'] as const;

function scrollList(value: unknown, field: string): ScrollPosition[] {
  if (!Array.isArray(value) || value.length > experienceLimits.scrollEntries) refuse(field);
  const positions = value.map((entry): ScrollPosition => {
    const object = knownObject(entry, ['key', 'top', 'left'], field);
    return {
      key: boundedText(object.key, experienceLimits.scrollKeyLength, field),
      top: integerFrom(object.top, 0, experienceLimits.scrollOffset, field),
      left: integerFrom(object.left, 0, experienceLimits.scrollOffset, field),
    };
  });
  if (new Set(positions.map((position) => position.key)).size !== positions.length) refuse(field);
  return positions;
}

/** The view state: `version` 1 first, then the present members in a fixed order. */
export function parseExperienceViewSettings(value: unknown): ExperienceView {
  const field = 'experience.experienceView';
  const object = knownObject(value, viewMembers, field);
  if (object.version !== 1) refuse(field);
  const view: ExperienceView = { version: 1 };
  if (present(object, 'theme')) view.theme = oneOf(object.theme, ['system', 'light', 'dark'] as const, field);
  if (present(object, 'density')) view.density = oneOf(object.density, ['comfortable', 'compact'] as const, field);
  if (present(object, 'fontScale')) view.fontScale = oneOf(object.fontScale, ['1', '1.25', '1.5', '2'] as const, field);
  if (present(object, 'route')) view.route = oneOf(object.route, ['today', 'calendar', 'notes', 'search'] as const, field);
  if (present(object, 'view')) view.view = oneOf(object.view, ['month', 'week', 'agenda'] as const, field);
  if (present(object, 'date')) view.date = validateDate(object.date, field);
  if (present(object, 'scroll')) view.scroll = scrollList(object.scroll, field);
  if (present(object, 'selection')) {
    const selection = knownObject(object.selection, ['sourceIds'], field);
    view.selection = { sourceIds: textList(selection.sourceIds, experienceLimits.selectionSources, experienceLimits.sourceIdLength, field) };
  }
  if (present(object, 'filter')) view.filter = parseSavedFilter(object.filter);
  return view;
}

/** {version: 1, items} with at most `max` items, each checked, their ids distinct. */
export function parseVersionedItems<T extends { id: string }>(
  value: unknown,
  max: number,
  itemCheck: (item: unknown) => T,
  field: string,
): VersionedItems<T> {
  const object = knownObject(value, ['version', 'items'], field);
  if (object.version !== 1 || !Array.isArray(object.items) || object.items.length > max) refuse(field);
  const items = object.items.map(itemCheck);
  if (new Set(items.map((item) => item.id)).size !== items.length) refuse(field);
  return { version: 1, items };
}

function exactMembers(value: unknown, members: readonly string[], field: string): JsonObject {
  const object = knownObject(value, members, field);
  for (const member of members) if (!present(object, member)) refuse(field);
  return object;
}

function calendarSet(value: unknown): CalendarSet {
  const field = 'experience';
  const object = exactMembers(value, ['id', 'name', 'sourceIds', 'calendarDisplay', 'density'], field);
  return {
    id: validateUuid(object.id, 'id'),
    name: boundedText(object.name, experienceLimits.nameLength, field),
    sourceIds: textList(object.sourceIds, experienceLimits.selectionSources, experienceLimits.sourceIdLength, field),
    calendarDisplay: parseCalendarDisplay(object.calendarDisplay, 'experience.calendarDisplay'),
    density: oneOf(object.density, ['comfortable', 'compact'] as const, field),
  };
}

function savedQuery(value: unknown): SavedQuery {
  const field = 'experience';
  const object = exactMembers(value, ['id', 'name', 'typedFilter'], field);
  return {
    id: validateUuid(object.id, 'id'),
    name: boundedText(object.name, experienceLimits.nameLength, field),
    typedFilter: parseSavedFilter(object.typedFilter),
  };
}

function timeBudget(value: unknown): TimeBudget {
  const field = 'experience';
  const object = exactMembers(value, ['id', 'name', 'targetMinutes', 'weekStartsOn', 'timeZone', 'tagFilter'], field);
  return {
    id: validateUuid(object.id, 'id'),
    name: boundedText(object.name, experienceLimits.nameLength, field),
    targetMinutes: integerFrom(object.targetMinutes, 1, experienceLimits.budgetMinutes, field),
    weekStartsOn: integerFrom(object.weekStartsOn, 0, 6, field),
    timeZone: validateTimeZone(object.timeZone, 'timeZone'),
    tagFilter: textList(object.tagFilter, experienceLimits.tags, experienceLimits.tagLength, field),
  };
}

/** The experience settings of a backup; every namespace optional, present ones in a fixed order. */
export function parseExperienceBackupSettings(value: unknown): ExperienceSettings {
  const field = 'experience';
  const object = knownObject(value, ['experienceView', 'calendarSets', 'savedQueries', 'budgets'], field);
  const settings: ExperienceSettings = {};
  if (present(object, 'experienceView')) settings.experienceView = parseExperienceViewSettings(object.experienceView);
  if (present(object, 'calendarSets')) settings.calendarSets = parseVersionedItems(object.calendarSets, experienceLimits.calendarSets, calendarSet, field);
  if (present(object, 'savedQueries')) settings.savedQueries = parseVersionedItems(object.savedQueries, experienceLimits.savedQueries, savedQuery, field);
  if (present(object, 'budgets')) settings.budgets = parseVersionedItems(object.budgets, experienceLimits.budgets, timeBudget, field);
  return settings;
}

export function parseCalendarSets(value: unknown): VersionedItems<CalendarSet> {
  return parseExperienceBackupSettings({ calendarSets: value }).calendarSets as VersionedItems<CalendarSet>;
}

export function parseSavedQueries(value: unknown): VersionedItems<SavedQuery> {
  return parseExperienceBackupSettings({ savedQueries: value }).savedQueries as VersionedItems<SavedQuery>;
}

export function parseTimeBudgets(value: unknown): VersionedItems<TimeBudget> {
  return parseExperienceBackupSettings({ budgets: value }).budgets as VersionedItems<TimeBudget>;
}
