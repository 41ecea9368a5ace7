// What a plan tells hosts that keep reminders of records beyond the plan: the capacity they
// report and a hash of each record's reminder-relevant content. The Windows host reports
// neither, so its capacity is always the planner's and no hashes are sent.
import type { Record } from '../record';
import { reminderPlanLimits } from './reminderPlan';
import { type ReminderStatus } from './reminderStatus';
import { sha256Hex } from '../digest/sha256';

const ITEM_RECORDS = 60;
const RETAINED_RECORDS = 128;

/** The status's capacity when it is an integer from 1 to 256, else 256. */
export function reminderCapacity(status: ReminderStatus): number {
  const capacity = (status as { capacity?: unknown }).capacity;
  return typeof capacity === 'number' && Number.isInteger(capacity) && capacity >= 1 && capacity <= reminderPlanLimits.capacity
    ? capacity
    : reminderPlanLimits.capacity;
}

function sortedKeys(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(sortedKeys);
  if (typeof value !== 'object' || value === null) return value;
  const sorted: { [member: string]: unknown } = {};
  for (const key of Object.keys(value).sort((a, b) => a.localeCompare(b))) {
    sorted[key] = sortedKeys((value as { [member: string]: unknown })[key]);
  }
  return sorted;
}

function hasReminder(record: Record): boolean {
  if (record.reminderMinutes !== null) return true;
  return record.schemaVersion === 2 && (record.experience.reminders?.rules.length ?? 0) > 0;
}

/** {} unless the host reports the records it retains; then a content hash per record of interest. */
export async function reminderRecordGenerations(
  status: ReminderStatus,
  itemRecordIds: readonly string[],
  records: readonly Record[],
  timeZone: string,
): Promise<{ recordGenerations?: { [recordId: string]: string } }> {
  const retained = (status as { retainedRecordIds?: unknown }).retainedRecordIds;
  if (!Array.isArray(retained)) return {};
  const wanted = new Set<unknown>([...itemRecordIds.slice(0, ITEM_RECORDS), ...retained.slice(0, RETAINED_RECORDS)]);
  const recordGenerations: { [recordId: string]: string } = {};
  for (const record of records) {
    if (!wanted.has(record.id) || record.deletedAt !== null || record.status !== 'active') continue;
    if (record.reminderChannel !== 'local' || !hasReminder(record) || record.schedule.kind === 'none') continue;
    const content: { [member: string]: unknown } = {
      title: record.title,
      kind: record.kind,
      schedule: record.schedule,
      recurrence: record.recurrence,
      reminderMinutes: record.reminderMinutes,
      reminderChannel: record.reminderChannel,
      status: record.status,
      deletedAt: record.deletedAt,
      timeZone,
    };
    if (record.schemaVersion === 2 && record.experience.reminders !== null) content.reminders = record.experience.reminders;
    recordGenerations[record.id] = await sha256Hex(JSON.stringify(sortedKeys(content)));
  }
  return { recordGenerations };
}
