import { describe, expect, it } from 'vitest';
import { eventRecord, RECORD_ID } from '../../record/testRecords';
import { deepFreeze } from '../drivers/cachingDriver';
import { readConflicts } from './conflictRows';
import { readOutbox } from './outboxRows';
import { defaultPreferences, readPreferences } from './preferences';
import { readRecordRow, readRecordRows } from './recordRows';
import { settingsObject } from './settingsNamespaces';
import { emptySnapshot } from '../contract/snapshot';
import { ACCOUNT_ID, refusal } from './testRepository';
import type { Row, WorkspaceSnapshot } from '../contract/types';

const M1 = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';
const M2 = '0b2c3d4e-e5f6-4a7b-8c9d-0e1f2a3b4c5d';

function snapshotWith(rows: Partial<Pick<WorkspaceSnapshot, 'records' | 'outbox' | 'conflicts'>>): WorkspaceSnapshot {
  return { ...emptySnapshot('ws'), generation: 3, ...rows };
}

function entry(changes: object = {}): { [member: string]: unknown } {
  return {
    mutationId: M1,
    recordId: RECORD_ID,
    baseVersion: 0,
    operation: 'upsert',
    content: eventRecord(),
    state: 'queued',
    attempts: 0,
    sent: false,
    sequence: 2,
    nextAttemptAt: null,
    lastError: null,
    ...changes,
  };
}

function conflict(changes: object = {}): { [member: string]: unknown } {
  return {
    recordId: RECORD_ID,
    local: eventRecord(),
    remote: { ownerId: ACCOUNT_ID, version: 2, content: eventRecord({ title: '远端' }) },
    detectedAt: '2026-05-01T08:00:00.000Z',
    ...changes,
  };
}

describe('readRecordRow', () => {
  it('answers the checked record and server version, ignoring other members', () => {
    const row: Row = { id: RECORD_ID, value: { content: eventRecord({ title: ' 会议 ' }), serverVersion: 4, extra: true } as never };
    expect(readRecordRow(row)).toEqual({ content: { ...eventRecord(), title: '会议' }, serverVersion: 4 });
  });

  it('answers the same frozen reading for a frozen row it read before', () => {
    const row = deepFreeze({ id: RECORD_ID, value: { content: eventRecord(), serverVersion: 0 } } as Row);
    const first = readRecordRow(row);
    expect(readRecordRow(row)).toBe(first);
    expect(Object.isFrozen(first.content.schedule)).toBe(true);
  });

  it.each<[string, unknown, { code: string; field?: string }]>([
    ['server version -1', { content: eventRecord(), serverVersion: -1 }, { code: 'STORAGE_IO' }],
    ['server version 1.5', { content: eventRecord(), serverVersion: 1.5 }, { code: 'STORAGE_IO' }],
    ['no server version', { content: eventRecord() }, { code: 'STORAGE_IO' }],
    ['a value that is null', null, { code: 'STORAGE_IO' }],
    ['a value that is a list', [], { code: 'STORAGE_IO' }],
    ['a content id other than the row id', { content: eventRecord({ id: M1 }), serverVersion: 0 }, { code: 'STORAGE_IO' }],
    ['content the record check refuses', { content: eventRecord({ title: '' }), serverVersion: 0 }, { code: 'INVALID_INPUT', field: 'title' }],
    ['no content', { serverVersion: 0 }, { code: 'INVALID_INPUT', field: 'record' }],
  ])('refuses %s', async (_case, value, expected) => {
    const snapshot = snapshotWith({ records: [{ id: RECORD_ID, value: value as never }] });
    expect(await refusal(() => readRecordRows(snapshot))).toEqual(expected);
  });
});

describe('readOutbox', () => {
  it('orders by sequence, then mutation id, and answers copies of the stored values', () => {
    const later = entry({ mutationId: M1, sequence: 5 });
    const first = entry({ mutationId: M1.replace('a1', 'f1'), sequence: 1, lastError: { code: 'X', extra: 1 } });
    const tieA = entry({ mutationId: M2, sequence: 3 });
    const tieB = entry({ mutationId: M1.replace('a1', 'c1'), sequence: 3 });
    const snapshot = snapshotWith({
      outbox: [later, first, tieA, tieB].map((value) => ({ id: value.mutationId as string, value: value as never })),
    });
    const outbox = readOutbox(snapshot);
    expect(outbox.map((value) => value.mutationId)).toEqual([first.mutationId, M2, tieB.mutationId, M1]);
    expect(outbox[0]).toEqual(first);
    outbox[0].state = 'failed';
    expect(first.state).toBe('queued');
  });

  it.each<[string, object, { code: string; field?: string }]>([
    ['attempts 9', entry({ attempts: 9 }), { code: 'STORAGE_IO' }],
    ['an unknown state', entry({ state: 'waiting' }), { code: 'STORAGE_IO' }],
    ['sent as text', entry({ sent: 'no' }), { code: 'STORAGE_IO' }],
    ['sequence 0', entry({ sequence: 0 }), { code: 'STORAGE_IO' }],
    ['a mutation id other than the row id', entry({ mutationId: M2 }), { code: 'STORAGE_IO' }],
    ['operation "delete"', entry({ operation: 'delete' }), { code: 'INVALID_INPUT', field: 'mutation' }],
    ['a record id other than the content id', entry({ recordId: M2 }), { code: 'INVALID_INPUT', field: 'mutation' }],
  ])('refuses %s', async (_case, value, expected) => {
    expect(await refusal(() => readOutbox(snapshotWith({ outbox: [{ id: M1, value: value as never }] })))).toEqual(expected);
  });
});

describe('readConflicts', () => {
  it('answers copies of the stored values', () => {
    const value = conflict();
    const [read] = readConflicts(snapshotWith({ conflicts: [{ id: RECORD_ID, value: value as never }] }));
    expect(read).toEqual(value);
    expect(read).not.toBe(value);
  });

  it.each<[string, object, { code: string; field?: string }]>([
    ['no remote', conflict({ remote: undefined }), { code: 'STORAGE_IO' }],
    ['no local', conflict({ local: null }), { code: 'STORAGE_IO' }],
    ['a remote of another record', conflict({ remote: { ownerId: ACCOUNT_ID, version: 2, content: eventRecord({ id: M1 }) } }), { code: 'STORAGE_IO' }],
    ['a record id other than the row id', conflict({ recordId: M1 }), { code: 'STORAGE_IO' }],
    ['a remote version 0', conflict({ remote: { ownerId: ACCOUNT_ID, version: 0, content: eventRecord() } }), { code: 'INVALID_INPUT', field: 'version' }],
  ])('refuses %s', async (_case, value, expected) => {
    const stored = JSON.parse(JSON.stringify(value));
    expect(await refusal(() => readConflicts(snapshotWith({ conflicts: [{ id: RECORD_ID, value: stored }] })))).toEqual(expected);
  });
});

describe('settingsObject', () => {
  it('reads null as an empty object and refuses anything but an object', async () => {
    expect(settingsObject(null)).toEqual({});
    const stored = { preferences: { weekStartsOn: 0 } };
    expect(settingsObject(stored)).toBe(stored);
    for (const value of [[], 'x', 3]) expect(await refusal(() => settingsObject(value))).toEqual({ code: 'INVALID_INPUT', field: 'settings' });
  });
});

describe('readPreferences', () => {
  const defaults = defaultPreferences();

  it.each<[string, unknown, object]>([
    ['null', null, {}],
    ['a list', [1], {}],
    ['the top-level form', { weekStartsOn: 0 }, { weekStartsOn: 0 }],
    ['the namespace form over the top level', { weekStartsOn: 1, preferences: { weekStartsOn: 0 } }, { weekStartsOn: 0 }],
    ['week start 3', { preferences: { weekStartsOn: 3 } }, {}],
    ['a repeated reminder', { preferences: { defaultReminders: [60, 1440, 60] } }, { defaultReminders: [1440, 60] }],
    ['six reminders', { preferences: { defaultReminders: [1, 2, 3, 4, 5, 6] } }, {}],
    ['an empty reminder list', { preferences: { defaultReminders: [] } }, { defaultReminders: [] }],
    ['a reminder above 40320', { preferences: { defaultReminders: [40321] } }, {}],
    ['a fractional reminder', { preferences: { defaultReminders: [1.5] } }, {}],
    ['a single reminder minute count', { preferences: { defaultReminderMinutes: 30 } }, { defaultReminderMinutes: 30, defaultReminders: [30] }],
    ['a zone and a locale', { preferences: { timeZone: 'Europe/Paris', formatLocale: 'FR-fr', hourCycle: 'h12' } }, { timeZone: 'Europe/Paris', formatLocale: 'fr-FR', hourCycle: 'h12' }],
    ['an unknown zone and a bad locale', { preferences: { timeZone: 'Mars/Base', formatLocale: '!!' } }, {}],
    ['durations at and beyond the limits', { preferences: { defaultDurationMinutes: 4 } }, {}],
    ['a 1440-minute duration', { preferences: { defaultDurationMinutes: 1440 } }, { defaultDurationMinutes: 1440 }],
    ['another interface locale and a holiday region', { preferences: { uiLocale: 'fr', holidayRegion: 'CN' } }, { calendarDisplay: { ...defaults.calendarDisplay, china: true } }],
  ])('reads %s', (_case, settings, changes) => {
    expect(readPreferences(settings)).toEqual({ ...defaults, ...changes });
  });

  it('fails for a malformed stored calendar display', async () => {
    expect(await refusal(() => readPreferences({ preferences: { calendarDisplay: { franceSchool: 'yes' } } }))).toEqual({
      code: 'INVALID_INPUT',
      field: 'calendarDisplay.franceSchool',
    });
  });
});
