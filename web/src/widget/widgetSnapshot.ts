// The widget snapshot: the whole content of the home-screen widget as the page hands it to the
// host with "widget_publish", members in the host's declared order.

export type WidgetState = 'ready' | 'signedOut';
export type WidgetTone = 'note' | 'task' | 'event' | 'google' | 'milestone';
export type WidgetCaptionTone = 'work' | 'holidayCn' | 'holidayFr' | 'plain';

export interface WidgetLabels {
  readonly today: string;
  readonly tomorrow: string;
  readonly allDay: string;
  readonly empty: string;
  readonly emptyToday: string;
  readonly signedOut: string;
  readonly refresh: string;
  readonly create: string;
  readonly separator: string;
  /** Narrow weekday names, starting with the first day of the week. */
  readonly weekdays: readonly string[];
}

export interface WidgetMonth {
  /** Year and month, "YYYY-MM". */
  readonly month: string;
  readonly label: string;
}

export interface WidgetItem {
  /** An occurrence key, or "google/" with the calendar's and the event's positions. */
  readonly key: string;
  readonly recordId: string | null;
  readonly title: string;
  readonly tone: WidgetTone;
  readonly date: string;
  readonly lastDate: string;
  /** Epoch milliseconds; null for an untimed item. */
  readonly start: number | null;
  readonly end: number | null;
  readonly allDay: boolean;
  readonly time: string;
  readonly range: string;
  readonly dateLabel: string;
}

export interface WidgetDay {
  readonly date: string;
  readonly label: string;
  readonly weekday: string;
  readonly month: string;
  readonly caption: string;
  readonly captionTone: WidgetCaptionTone;
  readonly detail: string;
  readonly count: number;
  readonly countLabel: string;
  readonly a11y: string;
  /** Positions in the snapshot's items of this day's first items. */
  readonly items: readonly number[];
}

export interface WidgetSnapshot {
  readonly schemaVersion: 1;
  readonly state: WidgetState;
  readonly workspaceHash: string;
  readonly generatedAt: string;
  readonly timeZone: string;
  readonly weekStartsOn: 0 | 1;
  readonly showTitles: boolean;
  readonly complete: boolean;
  readonly coverageStart: string;
  /** Exclusive. */
  readonly coverageEnd: string;
  /** Exclusive end of the upcoming list. */
  readonly horizonEnd: string;
  readonly upcomingComplete: boolean;
  readonly labels: WidgetLabels;
  readonly months: readonly WidgetMonth[];
  readonly items: readonly WidgetItem[];
  readonly days: readonly WidgetDay[];
  readonly upcoming: readonly number[];
}
