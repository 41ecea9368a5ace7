import { afterEach, expect, test, vi } from 'vitest';
import { browserCapabilities } from '../bridge';
import { validateRecord } from '../../record';
import { eventRecord, RECORD_ID } from '../../record/testRecords';
import { watchWidgetActivations } from '../../widget/widgetActivation';
import { WidgetPublisher } from '../../widget/widgetPublisher';
import { testPage } from './testEnvironment';

vi.mock('../../widget/widgetActivation', async (original) => ({
  ...(await original<typeof import('../../widget/widgetActivation')>()),
  watchWidgetActivations: vi.fn(),
}));

afterEach(() => {
  vi.restoreAllMocks();
  vi.mocked(watchWidgetActivations).mockClear();
});

test.each([
  ['android', 1],
  ['windows', 0],
  ['browser', 0],
])('on %s the publisher listens and taps are watched (%i) only on Android', async (platform, times) => {
  const attach = vi.spyOn(WidgetPublisher.prototype, 'attach').mockImplementation(() => undefined);
  vi.spyOn(WidgetPublisher.prototype, 'changed').mockImplementation(() => undefined);
  const { app } = testPage({ capabilities: async () => ({ ...browserCapabilities, platform }) });
  await app.start();
  expect(attach).toHaveBeenCalledTimes(times);
  expect(watchWidgetActivations).toHaveBeenCalledTimes(times);
  expect(app.widgetSource()).toMatchObject({ ready: true, platform, workspaceId: 'guest', records: [], google: null, mirror: null });
});

test('changes that can alter the snapshot ask for a publish; the end of a session publishes at once', async () => {
  const { app } = testPage();
  await app.start();
  const changed = vi.spyOn(app.widgets, 'changed').mockImplementation(() => undefined);
  const flush = vi.spyOn(app.widgets, 'flush').mockResolvedValue(undefined);
  await app.save(validateRecord(eventRecord()), null);
  expect(changed).toHaveBeenCalled();
  expect(app.widgetSource().records?.map((record) => record.id)).toEqual([RECORD_ID]);
  changed.mockClear();
  app.set({ detail: RECORD_ID });
  expect(changed).not.toHaveBeenCalled();
  app.set({ session: null });
  expect(flush).toHaveBeenCalledTimes(1);
  expect(changed).not.toHaveBeenCalled();
  await app.refreshWidgets();
  expect(flush).toHaveBeenCalledTimes(2);
});
