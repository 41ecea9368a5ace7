// Shapes of a reminder plan: what the planner answers and the limits it works within.

export const reminderPlanLimits = Object.freeze({ capacity: 256, horizonDays: 366, candidates: 10_000 });

/** One rule firing for one occurrence. */
export interface ReminderContribution {
  readonly id: string;
  readonly ruleId: string;
  readonly generation: number;
  readonly occurrenceKey: string;
  readonly repeatIndex: number;
}

/** One reminder to deliver: everything firing for one record on one channel at one instant. */
export interface ReminderNotification {
  readonly id: string;
  readonly recordId: string;
  /** Canonical UTC instant text. */
  readonly fireAt: string;
  readonly channel: 'local';
  readonly contributions: readonly ReminderContribution[];
  /** Record id, occurrence key and minutes of a reminder set with the record's single reminder field. */
  readonly legacyIdentity: string | null;
}

export type ReminderPlanStatus = 'ready' | 'capacity-limited' | 'candidate-limit' | 'unsupported';

export interface ReminderPlan {
  readonly status: ReminderPlanStatus;
  readonly notifications: readonly ReminderNotification[];
  readonly scheduledThrough: string;
  readonly horizonEnd: string;
  readonly remainingCount: number | null;
  readonly candidateCount: number;
  readonly skippedNonexistent: number;
  readonly unsupportedRecordIds: readonly string[];
}
