import { expect, test } from 'vitest';
import { ACCOUNT_REGISTRY_KEY, accountWorkspaceId, GUEST_WORKSPACE_ID } from '../../account/accountRegistry';
import { translate } from '../../messages';
import { validateRecord } from '../../record';
import { eventRecord } from '../../record/testRecords';
import { WorkspaceRepository } from '../../store';
import { importBatches } from './localChanges';
import { testPage, TestEnvironment } from './testEnvironment';

const BACKEND = 'http://127.0.0.1:4317';
const ACCOUNT = '3f2504e0-4f89-41d3-9a0c-0305e82c3399';
const session = { token: 'token-1', userId: ACCOUNT, email: 'a@example.com', expiresAt: '2027-01-01T00:00:00Z' };
const id = (index: number) => `00000000-0000-4000-8000-${String(index).padStart(12, '0')}`;
const record = (index: number) => validateRecord(eventRecord({ id: id(index) }));

async function accountPageWithGuest(count: number) {
  const environment = new TestEnvironment();
  const workspaceId = await accountWorkspaceId(BACKEND, ACCOUNT);
  environment.storage.setItem(
    ACCOUNT_REGISTRY_KEY,
    JSON.stringify({ workspaceId, accountId: ACCOUNT, backend: BACKEND, deviceId: crypto.randomUUID(), welcomed: true }),
  );
  const page = testPage({ environment, account: { readStoredSession: async () => null, syncProtocol: async () => 2 } });
  const guest = new WorkspaceRepository(page.driver, { workspaceId: GUEST_WORKSPACE_ID });
  await guest.initialize(null);
  const records = Array.from({ length: count }, (_, index) => record(index + 1));
  for (const batch of importBatches(records, 200, Infinity)) await guest.importCopies(batch);
  await page.app.start();
  page.app.set({ session });
  return { ...page, guest };
}

test('batches hold at most the record count and byte budget, and always their first record', () => {
  const records = Array.from({ length: 450 }, (_, index) => record(index + 1));
  expect(importBatches(records, 200, Infinity).map((batch) => batch.length)).toEqual([200, 200, 50]);
  const size = Buffer.byteLength(JSON.stringify(records[0]));
  expect(importBatches(records.slice(0, 5), 200, size * 2).map((batch) => batch.length)).toEqual([2, 2, 1]);
  expect(importBatches(records.slice(0, 2), 200, 1).map((batch) => batch.length)).toEqual([1, 1]);
});

test('copies more than 200 guest records in batches and reports the count; the guest workspace stays', async () => {
  const { app, guest } = await accountPageWithGuest(450);
  await app.copyGuest();
  expect(app.getSnapshot().records).toHaveLength(450);
  expect(app.getSnapshot().toast?.text).toBe(translate('settingsPage.copyGuestDone_other', { count: 450 }));
  expect((await guest.load()).records).toHaveLength(450);
});

test('a failure after a batch keeps it and says how many records landed', async () => {
  const { app, driver } = await accountPageWithGuest(250);
  const commit = driver.commit.bind(driver);
  let commits = 0;
  driver.commit = async (...args) => {
    commits += 1;
    if (commits === 2) throw { code: 'STORAGE_BUSY' };
    return commit(...args);
  };
  await expect(app.copyGuest()).rejects.toEqual({ code: 'STORAGE_BUSY' });
  expect(app.getSnapshot().records).toHaveLength(200);
  expect(app.getSnapshot().toast).toMatchObject({ text: translate('settingsPage.copyGuestPartial_other', { count: 200 }), tone: 'error' });
  expect(app.getSnapshot().busy).toBe(false);
});

test('an empty guest workspace only shows its notice', async () => {
  const { app } = await accountPageWithGuest(0);
  await app.copyGuest();
  expect(app.getSnapshot().toast?.text).toBe(translate('settingsPage.copyGuestEmpty'));
  expect(app.getSnapshot().records).toHaveLength(0);
});
