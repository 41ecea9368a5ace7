import { expect, test } from 'vitest';
import { validateRecord } from '../../record';
import { eventRecord, OTHER_ID, RECORD_ID } from '../../record/testRecords';
import { sha256Hex } from '../../digest/sha256';
import type { WidgetActivation } from '../../widget/widgetActivation';
import { testPage } from './testEnvironment';

async function page() {
  const controller = testPage({ hash: '#/notes' });
  await controller.app.start();
  await controller.app.save(validateRecord(eventRecord({ schedule: { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' } })), null);
  await controller.app.save(validateRecord(eventRecord({ id: OTHER_ID, deletedAt: '2026-01-02T00:00:00Z' })), null);
  const workspaceHash = await sha256Hex('guest');
  const activation = (changes: Partial<WidgetActivation>): WidgetActivation => ({
    workspaceHash,
    action: 'day',
    date: '2026-03-02',
    recordId: null,
    key: null,
    ...changes,
  });
  return { ...controller, activation };
}

test('action "day" opens the calendar on that date with a day request', async () => {
  const { app, activation } = await page();
  await app.openFromWidget(activation({}));
  expect(app.getSnapshot()).toMatchObject({ route: 'calendar', selectedDate: '2026-03-02', dayRequest: '2026-03-02' });
  app.consumeDayRequest();
  expect(app.getSnapshot().dayRequest).toBeNull();
});

test('action "record" shows the record with its occurrence; a trashed record behaves like "day"', async () => {
  const { app, activation } = await page();
  await app.openFromWidget(activation({ action: 'record', recordId: RECORD_ID, key: `${RECORD_ID}/2026-03-02` }));
  expect(app.getSnapshot()).toMatchObject({ detail: RECORD_ID, detailSchedule: { kind: 'allDay', startDate: '2026-03-02', endDateExclusive: '2026-03-03' }, dayRequest: null });
  await app.openFromWidget(activation({ action: 'record', recordId: OTHER_ID }));
  expect(app.getSnapshot()).toMatchObject({ detail: null, dayRequest: '2026-03-02' });
  app.consumeDayRequest();
  // The host may hand the id over in capitals; records are stored in lower case.
  await app.openFromWidget(activation({ action: 'record', recordId: RECORD_ID.toUpperCase(), key: null }));
  expect(app.getSnapshot()).toMatchObject({ detail: RECORD_ID, dayRequest: null });
  app.set({ detail: null });
  await app.openFromWidget(activation({ action: 'record', recordId: OTHER_ID }));
  expect(app.getSnapshot()).toMatchObject({ detail: null, dayRequest: '2026-03-02' });
});

test('another workspace\'s tap, or one while the editor is open, changes nothing', async () => {
  const { app, activation } = await page();
  const before = app.getSnapshot();
  await app.openFromWidget(activation({ workspaceHash: '0'.repeat(64) }));
  expect(app.getSnapshot()).toBe(before);
  app.create();
  const editing = app.getSnapshot();
  await app.openFromWidget(activation({ action: 'today' }));
  expect(app.getSnapshot()).toBe(editing);
});

test('action "today" opens the today page; "create" opens the editor on the date', async () => {
  const { app, activation } = await page();
  await app.openFromWidget(activation({ action: 'today' }));
  expect(app.getSnapshot().route).toBe('today');
  await app.openFromWidget(activation({ action: 'create', date: null }));
  expect(app.getSnapshot()).toMatchObject({ route: 'calendar', editor: { kind: 'event', date: '2026-05-01' } });
});
