export { localeConfig, resolveUiLocale, type UiLocale } from './localeConfig';
export {
  createMessageCatalogue,
  messageCatalogue,
  translate,
  type MessageCatalogue,
  type TranslateValues,
} from './messageCatalogue';
export type { MessageTree } from './messageTree';
export { errorMessage } from './errorMessage';
export type { FormatPreferences } from './formatPreferences';
export { dateTimeFormat } from './dateTimeFormat';
export { addDays, monthGridDays, todayDate, weekDays } from './calendarDates';
export { formatDate, formatDateTime, formatTime, scheduleLabel } from './dateLabels';
export {
  googleEventsOnDay,
  type GoogleDayEvent,
  type GoogleEventLike,
  type GoogleEventSchedule,
  type GoogleInboundEvents,
} from './googleEventsOnDay';
export { recordSpan, type RecordSpan } from './recordSpan';
export { recordsOverlapping } from './recordsOverlapping';
export { occurrencesByDay, occurrencesInRange, type AgendaItem, type DayBucket } from './dayLists';
