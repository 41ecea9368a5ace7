// Reminder planning as the client runs it before every send, item id hashes included: a workspace
// of 1,000 mixed records (timed and date-only events and tasks, weekly and daily series, rule
// reminders with repeats and scheduled rules, records without reminders), and the worst case of
// exactly 10,000 candidates (500 daily occurrences with 20 repeated firings each).
import { bench, describe } from 'vitest';
import { validateRecord, type Record } from '../../web/src/record';
import { buildNativeReminderItems } from '../../web/src/reminders/nativeReminders';
import { planReminders } from '../../web/src/reminders/planReminders';

const NOW = '2026-03-01T00:00:00Z';
const EXPERIENCE = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };

function recordId(index: number): string {
  return `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
}

function base(index: number, changes: { [member: string]: unknown }): Record {
  return validateRecord({
    schemaVersion: 1, id: recordId(index), kind: 'event', title: `会议 ${index}`, body: '', status: 'active', priority: 'normal',
    tags: [], links: [], schedule: { kind: 'timed', start: '2026-03-05T02:00:00Z', end: '2026-03-05T03:00:00Z', timeZone: 'Asia/Shanghai' },
    recurrence: null, location: '', google: { enabled: false, includeBody: false, includeLocation: false }, reminderMinutes: null,
    reminderChannel: 'local', deletedAt: null, createdAt: NOW, updatedAt: NOW, ...changes,
  });
}

function rule(index: number, changes: { [member: string]: unknown }) {
  return {
    id: recordId(100_000 + index), generation: 1, ambiguousTime: 'earlier', nonexistentTime: 'skip', timeZone: 'Asia/Shanghai', ...changes,
  };
}

function mixedRecord(index: number): Record {
  const day = String(1 + (index % 28)).padStart(2, '0');
  const month = String(3 + (index % 9)).padStart(2, '0');
  const start = `2026-${month}-${day}T0${index % 10}:15:00Z`;
  const end = `2026-${month}-${day}T0${index % 10}:45:00Z`;
  switch (index % 6) {
    case 0:
      return base(index, { schedule: { kind: 'timed', start, end, timeZone: 'Asia/Shanghai' }, reminderMinutes: 15 });
    case 1:
      return base(index, { kind: 'task', schedule: { kind: 'date', date: `2026-${month}-${day}` }, reminderMinutes: 60 });
    case 2:
      return base(index, {
        schedule: { kind: 'timed', start, end, timeZone: 'Europe/Berlin' }, reminderMinutes: 10,
        recurrence: { frequency: 'weekly', interval: 1, count: 10, until: null },
      });
    case 3:
      return base(index, {
        schemaVersion: 2, schedule: { kind: 'timed', start, end, timeZone: 'America/New_York' },
        recurrence: { frequency: 'daily', interval: 3, count: 10, until: null },
        experience: { ...EXPERIENCE, reminders: { channel: 'local', rules: [
          rule(index, { kind: 'relative', offsetMinutes: -30, dateTime: '09:00', repeat: { everyMinutes: 10, count: 2 } }),
        ] } },
      });
    case 4:
      return base(index, {
        schemaVersion: 2, schedule: { kind: 'none' }, kind: 'note',
        experience: { ...EXPERIENCE, reminders: { channel: 'local', rules: [
          rule(index, { kind: 'scheduled', startLocal: `2026-${month}-${day}T08:00`, frequency: 'weekly', interval: 1, end: { kind: 'count', count: 10 } }),
        ] } },
      });
    default:
      return base(index, { schedule: { kind: 'timed', start, end, timeZone: 'UTC' } });
  }
}

const mixed = Array.from({ length: 1000 }, (_, index) => mixedRecord(index + 1));

function series(index: number, count: number): Record {
  return base(index, {
    schemaVersion: 2, schedule: { kind: 'timed', start: '2026-03-01T12:00:00Z', end: '2026-03-01T12:30:00Z', timeZone: 'UTC' },
    recurrence: { frequency: 'daily', interval: 1, count, until: null },
    experience: { ...EXPERIENCE, reminders: { channel: 'local', rules: [
      rule(index, { kind: 'relative', offsetMinutes: 0, dateTime: '09:00', timeZone: 'UTC', repeat: { everyMinutes: 5, count: 20 } }),
    ] } },
  });
}

const worstCase = [series(1, 300), series(2, 200)];
if (planReminders(worstCase, { workspaceId: 'guest', now: NOW, timeZone: 'UTC' }).candidateCount !== 10_000) {
  throw new Error('the worst case no longer makes 10,000 candidates');
}

describe('reminder planning with item ids', () => {
  bench('1,000 mixed records', async () => {
    await buildNativeReminderItems('guest', mixed, 'Asia/Shanghai', NOW, 256);
  });
  bench('10,000 candidates', async () => {
    await buildNativeReminderItems('guest', worstCase, 'UTC', NOW, 256);
  });
});
