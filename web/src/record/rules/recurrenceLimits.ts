/** Fixed limits of RFC 5545 recurrence sets and the version 3 records that carry them. */
export const recurrenceLimits = {
  /** Lines of one recurrence set. */
  rules: 100,
  /** UTF-16 code units of one line. */
  ruleLength: 4096,
  /** Exceptions of one series. */
  exceptions: 1000,
  /** Units of one iteration budget. */
  iterations: 10_000,
  /** Occurrences one expansion may return. */
  occurrences: 2000,
  /** UTF-8 bytes of a version 3 record's JSON text. */
  recordBytes: 307_200,
} as const;
