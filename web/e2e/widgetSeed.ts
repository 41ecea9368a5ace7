// Builds widget snapshots in the browser from a workspace seeded through the controller: records
// imported as the user would, the preferences saved, then one snapshot per build case. The
// calendar layers come from the built-in tables.
import { dayAnnotations } from '../src/layers/dayAnnotations';
import { noHolidayPackage } from '../src/layers/holidayEntry';
import { AppController } from '../src/app/controller/appController';
import { preferencesBaseline } from '../src/app/controller/localChanges';
import { createRecord, type NewRecordFields, type Record } from '../src/record';
import { sha256Hex } from '../src/digest/sha256';
import type { Preferences } from '../src/store';
import { buildWidgetSnapshot, type WidgetGoogleCalendars } from '../src/widget/buildWidgetSnapshot';
import type { WidgetSnapshot } from '../src/widget/widgetSnapshot';

export interface WidgetBuildCase {
  readonly now: string;
  readonly prefs: Partial<Preferences>;
  readonly showTitles: boolean;
  /** Built as for an account workspace without its session. */
  readonly signedOut?: boolean;
  /** Google events shown beside the records, in the sync service's shape. */
  readonly google?: WidgetGoogleCalendars;
}

export async function seededSnapshots(records: Omit<NewRecordFields, 'id'>[], cases: WidgetBuildCase[]): Promise<WidgetSnapshot[]> {
  const app = new AppController();
  await app.start();
  if (app.getSnapshot().accountEntry !== null) await app.useGuest();
  const created: Record[] = records.map((fields) => createRecord({ ...fields, id: crypto.randomUUID() }, '2026-01-01T00:00:00Z'));
  await app.importCalendar(created, (candidates) => [...candidates]);
  const snapshots: WidgetSnapshot[] = [];
  for (const buildCase of cases) {
    const state = app.getSnapshot();
    await app.savePreferences({ ...state.prefs, ...buildCase.prefs }, preferencesBaseline(state.snapshot?.settings ?? null));
    const source = app.widgetSource();
    if (source.records === null) throw new Error('the seeded workspace\'s records are not shown');
    snapshots.push(
      buildWidgetSnapshot({
        state: buildCase.signedOut === true ? 'signedOut' : 'ready',
        workspaceHash: await sha256Hex(source.workspaceId),
        records: source.records as Record[],
        google: buildCase.google ?? null,
        googleActive: buildCase.google !== undefined,
        googleComplete: true,
        prefs: source.prefs as Preferences,
        showTitles: buildCase.showTitles,
        now: Date.parse(buildCase.now),
        layersOf: (date, display) => dayAnnotations(date, display, noHolidayPackage),
      }),
    );
  }
  return snapshots;
}
