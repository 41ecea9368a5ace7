// The locales the catalogue is prepared for and the one locale it is released in.

export const localeConfig = {
  sourceLocale: 'zh-CN',
  defaultLocale: 'zh-CN',
  targetLocales: ['zh-CN', 'en', 'fr'],
  releasedLocales: Object.freeze(['zh-CN']),
} as const;

export type UiLocale = (typeof localeConfig.targetLocales)[number];

/** A locale is offered only when it is both a target and released. */
function isOfferedLocale(candidate: string): candidate is UiLocale {
  const targets: readonly string[] = localeConfig.targetLocales;
  const released: readonly string[] = localeConfig.releasedLocales;
  return targets.includes(candidate) && released.includes(candidate);
}

function canonicalLocaleTag(tag: string): string | null {
  try {
    return Intl.getCanonicalLocales(tag)[0] ?? null;
  } catch {
    return null;
  }
}

/**
 * The interface locale for a tag: its canonical form, or the bare language for English
 * and French, when that is offered; "zh-CN" for anything else.
 */
export function resolveUiLocale(tag?: string | null): UiLocale {
  if (tag === undefined || tag === null || tag === '') return localeConfig.defaultLocale;
  const canonical = canonicalLocaleTag(tag);
  if (canonical === null) return localeConfig.defaultLocale;
  const language = new Intl.Locale(canonical).language;
  const candidate = language === 'en' || language === 'fr' ? language : canonical;
  return isOfferedLocale(candidate) ? candidate : localeConfig.defaultLocale;
}
