/** The members of the user's preferences that date formatting and day lists read. */
export interface FormatPreferences {
  /** Canonical BCP 47 tag of the date and number format. */
  readonly formatLocale: string;
  /** IANA zone in which today, days and times are read. */
  readonly timeZone: string;
  readonly hourCycle: 'h23' | 'h12';
  /** 1 for weeks beginning on Monday, 0 for Sunday. */
  readonly weekStartsOn: number;
}
