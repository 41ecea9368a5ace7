// Character classes and words shared by several scanning steps. Classes are bodies
// to be placed inside [...] of a pattern.

/** ASCII and full-width digits. */
export const ANY_DIGIT = '0-9０-９';

/** Words that tell the part of the day an hour belongs to. */
export const PERIOD_WORDS = ['凌晨', '早上', '上午', '中午', '下午', '晚上'] as const;
export type PeriodWord = (typeof PERIOD_WORDS)[number];

export const PERIOD_WORD_ALTERNATIVES = PERIOD_WORDS.join('|');

export function isPeriodWord(text: string): text is PeriodWord {
  return (PERIOD_WORDS as readonly string[]).includes(text);
}
