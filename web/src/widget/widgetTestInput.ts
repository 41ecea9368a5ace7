// Records and build inputs shared by the widget tests.
import { validateRecord, type Record } from '../record';
import { eventRecord } from '../record/testRecords';
import type { WidgetBuildInput, WidgetPreferences } from './buildWidgetSnapshot';

export const WORKSPACE_HASH = 'a'.repeat(64);

export const testPrefs: WidgetPreferences = {
  timeZone: 'Asia/Shanghai',
  formatLocale: 'zh-CN',
  hourCycle: 'h23',
  weekStartsOn: 1,
  calendarDisplay: { lunar: true, china: true, france: false, chinaWorkdays: true, franceRegion: 'metropole' },
};

/** A record id from a number: 00000000-0000-4000-8000-<number in 12 digits>. */
export function recordId(n: number): string {
  return `00000000-0000-4000-8000-${n.toString(16).padStart(12, '0')}`;
}

/** An event, or a task when the schedule is one date. */
export function testRecord(n: number, changes: { [member: string]: unknown }): Record {
  const dated = (changes.schedule as { kind?: string } | undefined)?.kind === 'date';
  const google = { enabled: changes.kind !== 'note', includeBody: false, includeLocation: false };
  return validateRecord(eventRecord({ id: recordId(n), kind: dated ? 'task' : 'event', google, ...changes }));
}

export function timedRecord(n: number, title: string, start: string, end: string, zone = 'Asia/Shanghai'): Record {
  return testRecord(n, { title, schedule: { kind: 'timed', start, end, timeZone: zone } });
}

export function buildInput(changes: Partial<WidgetBuildInput> = {}): WidgetBuildInput {
  return {
    state: 'ready',
    workspaceHash: WORKSPACE_HASH,
    records: [],
    google: null,
    googleActive: false,
    prefs: testPrefs,
    showTitles: true,
    now: Date.parse('2026-01-15T04:00:00Z'),
    layersOf: () => ({ lunar: null, annotations: [] }),
    ...changes,
  };
}
