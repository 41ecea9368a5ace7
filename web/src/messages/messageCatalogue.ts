// The page's one message catalogue and its lookup. Texts are inserted without markup
// escaping, so screens render what `translate` answers as text content only.

import i18next, { type i18n } from 'i18next';
import { localeConfig, resolveUiLocale } from './localeConfig';
import { zhCN } from './zhCN';

export type MessageCatalogue = i18n;

/** Placeholder values of one lookup; `count` (a number) also picks the plural form. */
export type TranslateValues = Readonly<Record<string, unknown>>;

export function createMessageCatalogue(localeTag?: string | null): MessageCatalogue {
  const catalogue = i18next.createInstance();
  void catalogue.init({
    lng: resolveUiLocale(localeTag),
    fallbackLng: localeConfig.defaultLocale,
    supportedLngs: [...localeConfig.releasedLocales],
    resources: {
      'zh-CN': { translation: zhCN },
      en: { translation: {} },
      fr: { translation: {} },
    },
    load: 'currentOnly',
    initAsync: false,
    returnNull: false,
    returnEmptyString: false,
    saveMissing: false,
    debug: false,
    // A key that names a group rather than a text has no text: answer the key.
    returnedObjectHandler: (key: string) => key,
    interpolation: { escapeValue: true },
  });
  return catalogue;
}

export const messageCatalogue: MessageCatalogue = createMessageCatalogue(localeConfig.defaultLocale);

/** Texts of keys looked up without values, by language: screens ask for the same ones again and again. */
const plainTexts = new Map<string, string>();

/** The text of a key with its placeholders filled in; the key itself when it has no text. */
export function translate(key: string, values: TranslateValues = {}): string {
  const plain = Object.keys(values).length === 0;
  const cacheKey = `${messageCatalogue.language}\u0000${key}`;
  if (plain) {
    const known = plainTexts.get(cacheKey);
    if (known !== undefined) return known;
  }
  const text = String(messageCatalogue.t(key, { ...values, interpolation: { escapeValue: false } }));
  if (plain) plainTexts.set(cacheKey, text);
  return text;
}
