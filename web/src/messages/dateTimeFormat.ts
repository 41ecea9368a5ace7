// Shared Intl date-time formatters. Creating one is costly and screens ask for the same
// few many times per render, so they are kept, up to a fixed number, and the whole cache
// is emptied when it is full.

export const FORMATTER_CACHE_LIMIT = 64;

const formatters = new Map<string, Intl.DateTimeFormat>();

/** The formatter of a locale and options; the options' member order is part of the key. */
export function dateTimeFormat(locale: string, options: Intl.DateTimeFormatOptions): Intl.DateTimeFormat {
  const key = `${locale}|${JSON.stringify(options)}`;
  const cached = formatters.get(key);
  if (cached !== undefined) return cached;
  if (formatters.size >= FORMATTER_CACHE_LIMIT) formatters.clear();
  const formatter = new Intl.DateTimeFormat(locale, options);
  formatters.set(key, formatter);
  return formatter;
}
