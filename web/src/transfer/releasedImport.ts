// Imported data this version has no editor for is refused, so that nothing arrives that the
// user could neither see nor change.
import { DomainError } from '../errors/domainError';
import type { Record } from '../record';
import { isJsonObject } from '../record/objectKeys';

function hasUnreleasedReminders(record: Record): boolean {
  if (record.schemaVersion !== 2 || record.experience.reminders === null) return false;
  const rules = record.experience.reminders.rules;
  return (
    rules.length > 5 ||
    rules.some((rule) => rule.kind !== 'relative' || rule.repeat !== null || rule.offsetMinutes > 0 || rule.dateTime !== '09:00')
  );
}

/** Some record or the experience settings hold data that has no editor in this version. */
export function hasUnreleasedContent(records: readonly Record[], experience?: unknown): boolean {
  const recordsUnreleased = records.some((record) => {
    if (record.schemaVersion !== 2) return false;
    const data = record.experience;
    return (
      data.related.length > 0 ||
      data.seriesId !== null ||
      data.planning !== null ||
      data.travel !== null ||
      data.lunar !== null ||
      data.attachments.length > 0 ||
      hasUnreleasedReminders(record)
    );
  });
  const experienceUnreleased = isJsonObject(experience) && Object.keys(experience).some((name) => name !== 'experienceView');
  return recordsUnreleased || experienceUnreleased;
}

/** Fails with "SCHEMA_UNSUPPORTED", field "import.unreleased", for data without an editor. */
export function assertReleasedImport(records: readonly Record[], experience?: unknown): void {
  if (hasUnreleasedContent(records, experience)) throw new DomainError('SCHEMA_UNSUPPORTED', 'import.unreleased');
}
