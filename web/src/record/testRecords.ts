// Fixtures shared by the record tests.

export const RECORD_ID = '3f2504e0-4f89-41d3-9a0c-0305e82c3301';
export const OTHER_ID = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
export const NOW = '2026-01-01T00:00:00Z';

export function eventRecord(changes: { [member: string]: unknown } = {}): { [member: string]: unknown } {
  return {
    schemaVersion: 1,
    id: RECORD_ID,
    kind: 'event',
    title: '会议',
    body: '',
    status: 'active',
    priority: 'normal',
    tags: [],
    links: [],
    schedule: { kind: 'timed', start: '2026-03-02T01:00:00Z', end: '2026-03-02T02:00:00Z', timeZone: 'Asia/Shanghai' },
    recurrence: null,
    location: '',
    google: { enabled: true, includeBody: false, includeLocation: false },
    reminderMinutes: null,
    reminderChannel: 'local',
    deletedAt: null,
    createdAt: NOW,
    updatedAt: NOW,
    ...changes,
  };
}

export function withoutMember(value: object, member: string): { [member: string]: unknown } {
  const copy: { [member: string]: unknown } = { ...value };
  delete copy[member];
  return copy;
}

/** The code and field (when it has one) of what `run` throws; fails the test when nothing is thrown. */
export function failure(run: () => unknown): { code: string; field?: string } {
  try {
    run();
  } catch (error) {
    const { code, field } = error as { code: string; field?: string };
    return field === undefined ? { code } : { code, field };
  }
  throw new Error('expected a refusal');
}

/** The code and field (when it has one) of the refusal of an operation or promise; fails the test when it succeeds. */
export async function refusal(operation: Promise<unknown> | (() => unknown)): Promise<{ code: string; field?: string }> {
  try {
    await (typeof operation === 'function' ? operation() : operation);
  } catch (error) {
    const { code, field } = error as { code: string; field?: string };
    return field === undefined ? { code } : { code, field };
  }
  throw new Error('expected a refusal');
}

/** A version 3 event: the version 1 fixture with the empty experience. */
export function eventRecordV3(changes: { [member: string]: unknown } = {}): { [member: string]: unknown } {
  return eventRecord({
    schemaVersion: 3,
    experience: { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] },
    ...changes,
  });
}
