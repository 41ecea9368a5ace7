// The page's sync-service client against the running service over HTTPS: the account flows,
// push and pull through its checks, and each fault the service can be told to produce ending in
// exactly the failure the client documents.
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { BackendClient } from '../../src/account/backendClient';
import { validatePullReply, validatePushReply } from '../../src/account/syncReplies';
import { eventRecord, RECORD_ID } from '../../src/record/testRecords';
import { DevelopmentEndpoints, startSyncService, type RunningService } from './syncService';

const PASSWORD = 'correct horse battery';

let service: RunningService;
let dev: DevelopmentEndpoints;

beforeAll(async () => {
  service = await startSyncService();
  dev = new DevelopmentEndpoints(service);
});
afterAll(() => service?.stop());
beforeEach(async () => dev.reset());

/** The members of what `run` rejects with. */
async function rejection(run: () => Promise<unknown>): Promise<{ code: string; field?: string; httpStatus?: number }> {
  try {
    await run();
  } catch (error) {
    const { code, field, httpStatus } = error as { code: string; field?: string; httpStatus?: number };
    return { code, ...(field === undefined ? {} : { field }), ...(httpStatus === undefined ? {} : { httpStatus }) };
  }
  throw new Error('expected a rejection');
}

async function register(email: string) {
  const client = new BackendClient(service.base);
  const invitationCode = await dev.invitation();
  await client.emailCode('register', email, invitationCode);
  const verificationCode = await dev.lastMailedCode(email);
  return client.auth('register', email, PASSWORD, { invitationCode, verificationCode });
}

describe('the client against the sync service', () => {
  it('reads the capabilities of accounts and of record sync', async () => {
    const client = new BackendClient(service.base);
    expect(await client.authCapabilities()).toEqual({ registration: 'invite_only', emailVerification: true, passwordReset: true });
    expect(await client.syncProtocol()).toBe(2);
  });

  it('registers with an invitation and a mailed code, signs in, renews, lists and ends sessions', async () => {
    const first = await register('Ada@Example.com');
    expect(first.user.email).toBe('ada@example.com');
    expect(first.expiresAt).toMatch(/Z$/);

    const anonymous = new BackendClient(service.base);
    expect(await rejection(() => anonymous.auth('login', 'ada@example.com', 'wrong password'))).toEqual({ code: 'INVALID_CREDENTIALS', httpStatus: 401 });
    const second = await anonymous.auth('login', 'ada@example.com', PASSWORD);
    expect(second.user.id).toBe(first.user.id);
    expect(second.token).not.toBe(first.token);

    const renewed = await new BackendClient(service.base, first.token).renew();
    expect(renewed.token).toBe(first.token);
    expect(renewed.expiresAt >= first.expiresAt).toBe(true);

    const { sessions } = await new BackendClient(service.base, second.token).sessions();
    expect(sessions).toHaveLength(2);
    expect(sessions.filter((session) => session.current)).toHaveLength(1);
    const other = sessions.find((session) => !session.current)!;
    expect(await new BackendClient(service.base, second.token).request('/v1/auth/sessions/revoke', { sessionId: other.id })).toBeDefined();
    expect(await rejection(() => new BackendClient(service.base, first.token).sessions())).toEqual({ code: 'UNAUTHENTICATED', httpStatus: 401 });

    await new BackendClient(service.base, second.token).request('/v1/auth/logout', {});
    expect(await rejection(() => new BackendClient(service.base, second.token).renew())).toEqual({ code: 'UNAUTHENTICATED', httpStatus: 401 });
  });

  it('refuses a wrong mailed code and resets a password with the right one', async () => {
    const client = new BackendClient(service.base);
    const invitationCode = await dev.invitation();
    await client.emailCode('register', 'bo@example.com', invitationCode);
    const code = await dev.lastMailedCode('bo@example.com');
    const wrong = code === '000000' ? '000001' : '000000';
    expect(await rejection(() => client.auth('register', 'bo@example.com', PASSWORD, { invitationCode, verificationCode: wrong }))).toEqual({
      code: 'INVALID_VERIFICATION_CODE',
      field: 'verificationCode',
      httpStatus: 400,
    });
    await client.auth('register', 'bo@example.com', PASSWORD, { invitationCode, verificationCode: code });

    await client.emailCode('reset', 'bo@example.com');
    await client.resetPassword('bo@example.com', await dev.lastMailedCode('bo@example.com'), 'another long passphrase');
    expect((await client.auth('login', 'bo@example.com', 'another long passphrase')).user.email).toBe('bo@example.com');
  });

  it('pushes a record and pulls it back through the reply checks', async () => {
    const session = await register('cy@example.com');
    const client = new BackendClient(service.base, session.token);
    const mutation = { mutationId: 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d', recordId: RECORD_ID, baseVersion: 0, operation: 'upsert', content: eventRecord() };
    const body = { protocolVersion: 2, deviceId: '6fa459ea-ee8a-4ca4-894e-db77e160355e', mutations: [mutation] };
    const pushed = validatePushReply(await client.request('/v2/sync/push', body), 2);
    expect(pushed.results).toMatchObject([{ mutationId: mutation.mutationId, status: 'applied', record: { ownerId: session.user.id, version: 1 } }]);
    const pulled = validatePullReply(await client.request('/v2/sync/pull?cursor=0&limit=200'), 2);
    expect(pulled.hasMore).toBe(false);
    expect(pulled.records.map((record) => [record.content.id, record.version])).toEqual([[RECORD_ID, 1]]);
    const resent = validatePushReply(await client.request('/v2/sync/push', body), 2);
    expect(resent.results[0].status).toBe('duplicate');
  });
});

describe('each fault of the service ends in the documented failure', () => {
  const sessionsOf = async () => new BackendClient(service.base, (await register('dee@example.com')).token);

  it('a redirect is never followed: a network error without status', async () => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'redirect' });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'NETWORK_ERROR' });
    expect((await client.sessions()).sessions).toHaveLength(1);
  });

  it('a 204 resolves with nothing, which an operation reading its reply refuses', async () => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'empty204' });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'INVALID_INPUT', field: 'sessionList' });
    await dev.fault('GET', '/v1/auth/capabilities', { kind: 'empty204' });
    expect(await rejection(() => client.authCapabilities())).toEqual({ code: 'INVALID_INPUT', field: 'authCapabilities' });
    await dev.fault('POST', '/v1/auth/logout', { kind: 'empty204' }, 'after');
    expect(await client.request('/v1/auth/logout', {})).toBeUndefined();
  });

  it('a success that is not JSON is a network error with its status', async () => {
    await register('eve@example.com');
    await dev.fault('POST', '/v1/auth/login', { kind: 'invalidJson' }, 'after');
    expect(await rejection(() => new BackendClient(service.base).auth('login', 'eve@example.com', PASSWORD))).toEqual({ code: 'NETWORK_ERROR', httpStatus: 200 });
  });

  it.each<[number, string]>([
    [409, 'INVALID_INPUT'],
    [401, 'UNAUTHENTICATED'],
    [429, 'RATE_LIMITED'],
    [503, 'NETWORK_ERROR'],
  ])('a %i without a valid error body fails with %s', async (status, code) => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'invalidErrorBody', status });
    expect(await rejection(() => client.sessions())).toEqual({ code, httpStatus: status });
  });

  it('a failure status with a valid body passes its code on', async () => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'status', status: 503, code: 'STORAGE_BUSY' });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'STORAGE_BUSY', httpStatus: 503 });
    await dev.fault('GET', '/v2/sync/capabilities', { kind: 'status', status: 404, code: 'INVALID_INPUT' });
    expect(await client.syncProtocol()).toBe(1);
  });

  it('an answer later than the time limit is a network error without status', async () => {
    const client = await sessionsOf();
    const impatient = new BackendClient(service.base, client.token, { timeLimitMs: 1000 });
    // The service holds the answer past the page's whole limit of 15 s; this client gives up after 1 s.
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'delay', ms: 16000 });
    expect(await rejection(() => impatient.sessions())).toEqual({ code: 'NETWORK_ERROR' });
  });

  it('a body over the cap is a network error; one at the cap is read and checked', async () => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'oversize', bytes: 1024 * 1024 + 1 });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'NETWORK_ERROR' });
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'oversize', bytes: 1024 * 1024 });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'INVALID_INPUT', field: 'sessionList' });
  });

  it('a connection closed without an answer is a network error without status', async () => {
    const client = await sessionsOf();
    await dev.fault('GET', '/v1/auth/sessions', { kind: 'reset' });
    expect(await rejection(() => client.sessions())).toEqual({ code: 'NETWORK_ERROR' });
  });
});

describe('the record-sync faults as the reply checks see them', () => {
  const OTHER_RECORD = '5d1c2a4e-8b7d-4c6e-9a5b-1d2e3f4a5b6c';
  const DEVICE = '6fa459ea-ee8a-4ca4-894e-db77e160355e';
  const mutation = (n: number, recordId: string) => ({
    mutationId: `a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5${n}`,
    recordId,
    baseVersion: 0,
    operation: 'upsert',
    content: eventRecord({ id: recordId }),
  });
  const push = (client: BackendClient) =>
    client.request('/v2/sync/push', { protocolVersion: 2, deviceId: DEVICE, mutations: [mutation(1, RECORD_ID), mutation(2, OTHER_RECORD)] });
  const pull = async (client: BackendClient, cursor: string) =>
    validatePullReply(await client.request(`/v2/sync/pull?cursor=${cursor}&limit=200`), 2);

  it('a push reply that repeats a result is refused; one that omits a result or names another owner passes the check for the run to judge', async () => {
    const session = await register('fay@example.com');
    const client = new BackendClient(service.base, session.token);
    await dev.fault('POST', '/v2/sync/push', { kind: 'repeatResult' }, 'after');
    expect(await rejection(async () => validatePushReply(await push(client), 2))).toEqual({ code: 'INVALID_INPUT', field: 'results' });
    await dev.fault('POST', '/v2/sync/push', { kind: 'omitResult' }, 'after');
    expect(validatePushReply(await push(client), 2).results).toHaveLength(1);
    await dev.fault('POST', '/v2/sync/push', { kind: 'foreignOwner' }, 'after');
    const foreign = validatePushReply(await push(client), 2).results;
    expect(foreign.some((result) => result.status !== 'rejected' && result.record.ownerId !== session.user.id)).toBe(true);
  });

  it('a pull whose cursor goes back, or that has more forever, passes the check for the run to judge', async () => {
    const session = await register('gil@example.com');
    const client = new BackendClient(service.base, session.token);
    validatePushReply(await push(client), 2);
    const end = (await pull(client, '0')).nextCursor;
    await dev.fault('GET', '/v2/sync/pull', { kind: 'cursorBack' }, 'after');
    expect(BigInt((await pull(client, end)).nextCursor)).toBeLessThan(BigInt(end));
    await dev.fault('GET', '/v2/sync/pull', { kind: 'moreForever' }, 'after', 3);
    let cursor = end;
    for (let page = 0; page < 3; page += 1) {
      const more = await pull(client, cursor);
      expect(more.hasMore).toBe(true);
      expect(BigInt(more.nextCursor)).toBeGreaterThan(BigInt(cursor));
      cursor = more.nextCursor;
    }
    expect((await pull(client, cursor)).hasMore).toBe(false);
    await dev.fault('GET', '/v2/sync/pull', { kind: 'foreignOwner' }, 'after');
    expect((await pull(client, '0')).records[0].ownerId).not.toBe(session.user.id);
  });
});
