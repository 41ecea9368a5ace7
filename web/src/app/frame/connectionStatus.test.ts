import { expect, test } from 'vitest';
import { connectionStatus, type ConnectionFacts } from './connectionStatus';

const base: ConnectionFacts = { online: true, syncing: false, accountActive: true, lastSync: '2026-01-01T00:00:00Z', syncError: null, pending: 0 };

test.each([
  ['offline', { online: false }, 'offline', 'status.offline'],
  ['offline while syncing', { online: false, syncing: true }, 'syncing', 'status.offline'],
  ['syncing', { syncing: true }, 'syncing', 'sync.syncing'],
  ['no active account', { accountActive: false }, 'online', 'app.guest'],
  ['synced', {}, 'online', 'status.accountSynced'],
  ['never synced', { lastSync: null }, 'online', 'status.accountPending'],
  ['sync error', { syncError: 'x' }, 'online', 'status.accountPending'],
  ['outbox pending', { pending: 2 }, 'online', 'status.accountPending'],
] as const)('%s', (_name, facts, icon, text) => {
  expect(connectionStatus({ ...base, ...facts })).toEqual({ icon, text });
});
