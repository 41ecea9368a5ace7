// Seeds the browser's workspace for the calendar flows: local use, preferences, the stored
// calendar view and records imported in batches, all through the controller.
import { AppController } from '../src/app/controller/appController';
import { preferencesBaseline } from '../src/app/controller/localChanges';
import { ExperienceStore, type ViewPatch } from '../src/app/continuity/experienceStore';
import { createRecord, type NewRecordFields, type Record } from '../src/record';
import type { Preferences } from '../src/store';

export interface SeedSpec {
  records?: Omit<NewRecordFields, 'id'>[];
  prefs?: Partial<Preferences>;
  view?: ViewPatch;
}

export async function seedWorkspace(spec: SeedSpec): Promise<{ ids: string[] }> {
  const app = new AppController();
  await app.start();
  if (app.getSnapshot().accountEntry !== null) await app.useGuest();
  if (spec.prefs !== undefined) {
    const state = app.getSnapshot();
    await app.savePreferences({ ...state.prefs, ...spec.prefs }, preferencesBaseline(state.snapshot?.settings ?? null));
  }
  if (spec.view !== undefined) await new ExperienceStore(app.driver, app.repo.workspaceId).saveView(spec.view);
  const now = new Date().toISOString().replace(/\.\d+Z$/, 'Z');
  const records: Record[] = (spec.records ?? []).map((fields) => createRecord({ ...fields, id: crypto.randomUUID() }, now));
  if (records.length > 0) await app.importCalendar(records, (candidates) => [...candidates]);
  return { ids: records.map((record) => record.id) };
}
