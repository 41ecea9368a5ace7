import { describe, expect, it } from 'vitest';
import { eventRecord, failure } from '../record/testRecords';
import { assertReleasedImport, hasUnreleasedContent } from './releasedImport';

const EMPTY = { reminders: null, related: [], seriesId: null, planning: null, travel: null, lunar: null, attachments: [] };
const RULE = { id: '40000000-0000-4000-8000-000000000001', generation: 1, kind: 'relative', offsetMinutes: -15, dateTime: '09:00', timeZone: 'Asia/Shanghai', ambiguousTime: 'earlier', nonexistentTime: 'skip', repeat: null };

function v2(experience: { [member: string]: unknown }) {
  return eventRecord({ schemaVersion: 2, experience: { ...EMPTY, ...experience } }) as never;
}

describe('hasUnreleasedContent', () => {
  it.each([
    ['plain records', [eventRecord() as never, v2({})], undefined, false],
    ['simple reminder rules', [v2({ reminders: { channel: 'local', rules: [RULE] } })], undefined, false],
    ['a series id', [v2({ seriesId: '40000000-0000-4000-8000-000000000002' })], undefined, true],
    ['planning', [v2({ planning: { estimatedMinutes: 30, energy: null, bufferBeforeMinutes: 0, bufferAfterMinutes: 0, actual: [] } })], undefined, true],
    ['a reminder after the start', [v2({ reminders: { channel: 'local', rules: [{ ...RULE, offsetMinutes: 5 }] } })], undefined, true],
    ['appearance only', [], { experienceView: {} }, false],
    ['calendar sets', [], { calendarSets: { version: 1, items: [] } }, true],
  ])('%s', (_, records, experience, expected) => {
    expect(hasUnreleasedContent(records, experience)).toBe(expected);
  });

  it('refuses unreleased data with its field', () => {
    expect(failure(() => assertReleasedImport([], { budgets: {} }))).toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'import.unreleased' });
  });
});
