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
