import { expect, test } from 'vitest';
import { ACCOUNT_REGISTRY_KEY, accountWorkspaceId } from '../../account/accountRegistry';
import { emptyExperience, validateRecord } from '../../record';
import { eventRecord, OTHER_ID } from '../../record/testRecords';
import { testPage, TestEnvironment } from './testEnvironment';

const BACKEND = 'http://127.0.0.1:4317';
const ACCOUNT = '3f2504e0-4f89-41d3-9a0c-0305e82c3399';
const session = { token: 'token-1', userId: ACCOUNT, email: 'a@example.com', expiresAt: '2027-01-01T00:00:00Z' };
const v2 = (id?: string) => validateRecord(eventRecord({ schemaVersion: 2, experience: emptyExperience(), ...(id ? { id } : {}) }));

async function accountPage(protocol: number) {
  const environment = new TestEnvironment();
  const workspaceId = await accountWorkspaceId(BACKEND, ACCOUNT);
  environment.storage.setItem(
    ACCOUNT_REGISTRY_KEY,
    JSON.stringify({ workspaceId, accountId: ACCOUNT, backend: BACKEND, deviceId: crypto.randomUUID(), welcomed: true }),
  );
  const asked: string[] = [];
  const page = testPage({
    environment,
    account: { readStoredSession: async () => null, syncProtocol: async (_backend, token) => (asked.push(token), protocol) },
  });
  await page.app.start();
  page.app.set({ session });
  return { ...page, asked };
}

test('an account workspace of unknown protocol refuses a version 2 record offline; once it answered 2, saves pass offline', async () => {
  const { app, environment, asked } = await accountPage(2);
  expect(app.accountActive).toBe(true);
  environment.isOnline = false;
  environment.fire('offline');
  await expect(app.save(v2(), null)).rejects.toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'sync.capability' });
  environment.isOnline = true;
  environment.fire('online');
  await app.save(v2(), null);
  expect(asked).toEqual(['token-1']);
  environment.isOnline = false;
  environment.fire('offline');
  await app.save(v2(OTHER_ID), null);
  expect(app.getSnapshot().records).toHaveLength(2);
  expect(environment.storage.getItem(`tessavorin-sync-schema-v2:${app.repo.workspaceId}`)).toBe('2');
});

test('a service that speaks protocol 1 refuses the record, and is asked again next time', async () => {
  const { app, asked } = await accountPage(1);
  await expect(app.save(v2(), null)).rejects.toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'sync.capability' });
  await expect(app.save(v2(), null)).rejects.toEqual({ code: 'SCHEMA_UNSUPPORTED', field: 'sync.capability' });
  expect(asked).toHaveLength(2);
  expect(app.getSnapshot().records).toHaveLength(0);
});

test('a save whose workspace is switched while the gate waits writes nothing', async () => {
  const { app } = await accountPage(2);
  const saving = app.save(v2(), null);
  app.context += 1;
  await expect(saving).rejects.toMatchObject({ code: 'CAS_CONFLICT' });
  expect((await app.repo.load()).records).toHaveLength(0);
});
