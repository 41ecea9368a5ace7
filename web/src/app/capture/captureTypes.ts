/** Reasons a quick capture withholds or doubts part of its candidate, in their catalogue spelling. */
export const CAPTURE_ISSUES = [
  'multipleDates',
  'missingYear',
  'unsupported',
  'invalidDate',
  'reminder',
  'multipleTimes',
  'unclearTime',
  'timeZone',
  'dst',
  'title',
] as const;

export type CaptureIssue = (typeof CAPTURE_ISSUES)[number];

/** A recognised or suspicious stretch of the source: UTF-16 positions, end exclusive. */
export interface CaptureSpan {
  readonly start: number;
  readonly end: number;
  readonly uncertain: boolean;
}

/** The candidate record read from one Chinese sentence or pasted e-mail. */
export interface QuickCaptureResult {
  readonly source: string;
  readonly title: string;
  /** Calendar date text, or null when none is stated or anything is doubtful. */
  readonly date: string | null;
  /** "HH:MM" on the 24-hour clock, or null. */
  readonly time: string | null;
  readonly timeZone: string;
  readonly reminderMinutes: number | null;
  /** Each issue at most once, in the order first found. */
  readonly issues: readonly CaptureIssue[];
  /** Ordered by start. */
  readonly spans: readonly CaptureSpan[];
}

export interface QuickCaptureOptions {
  /** The current instant as text. */
  readonly now: string;
  /** The zone relative dates and times are read in. */
  readonly timeZone: string;
}

/** What one scanning step found: its spans and the issues it raised, in order. */
export interface ScanFindings {
  readonly spans: readonly CaptureSpan[];
  readonly issues: readonly CaptureIssue[];
}
