// The message catalogue and the formatting of dates, times and errors for the screens.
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
export { dateTimeFormat } from './dateTimeFormat';
export { formatDate, formatDateTime, formatTime, scheduleLabel } from './dateLabels';
