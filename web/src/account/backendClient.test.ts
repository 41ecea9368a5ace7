import { describe, expect, it } from 'vitest';
import { BackendClient } from './backendClient';
import { BACKEND_ERROR_CODES } from './backendError';
import { REPLY_LIMITS } from './replyBody';

const BASE = 'https://sync.example/tessavorin';
const USER = '9b2f0a44-5e1c-4c7e-8d2a-3b4c5d6e7f80';
const SESSION = { token: 't'.repeat(43), expiresAt: '2027-01-01T00:00:00Z', user: { id: USER, email: 'a@example.com' } };

interface Sent {
  url: string;
  init: RequestInit;
}

/** A client whose fetch answers `answer` and records what was sent. */
function clientAnswering(answer: (sent: Sent) => Response | Promise<Response>, token: string | null = null, timeLimitMs?: number) {
  const sent: Sent[] = [];
  const fetch = async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const call = { url: String(input), init };
    sent.push(call);
    return answer(call);
  };
  return { client: new BackendClient(BASE, token, { fetch, ...(timeLimitMs === undefined ? {} : { timeLimitMs }) }), sent };
}

const json = (status: number, body: unknown) => new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

/** The members of what `run` rejects with. */
async function rejection(run: () => Promise<unknown>): Promise<{ code: string; field?: string; params?: object; httpStatus?: number }> {
  try {
    await run();
  } catch (error) {
    const { code, field, params, httpStatus } = error as { code: string; field?: string; params?: object; httpStatus?: number };
    return { code, ...(field === undefined ? {} : { field }), ...(params === undefined ? {} : { params }), ...(httpStatus === undefined ? {} : { httpStatus }) };
  }
  throw new Error('expected a rejection');
}

describe('BackendClient', () => {
  it('normalizes its address and refuses one outside the URL rule', () => {
    expect(new BackendClient('HTTPS://Sync.Example:443/tessavorin/').base).toBe(BASE);
    expect(() => new BackendClient('http://sync.example')).toThrowError(expect.objectContaining({ code: 'INVALID_URL' }));
    expect(() => new BackendClient('http://10.0.2.2')).toThrowError(expect.objectContaining({ code: 'INVALID_URL' }));
  });

  it('sends a GET with only Accept, and a POST with the JSON body and the bearer token', async () => {
    const anonymous = clientAnswering(() => json(200, { ok: true }));
    const signedIn = clientAnswering(() => json(200, { ok: true }), 'tok');
    await anonymous.client.request('/v1/auth/capabilities');
    await signedIn.client.request('/v1/auth/sessions/revoke', { sessionId: USER, b: 1 });
    const sent = [...anonymous.sent, ...signedIn.sent];
    expect(sent[0].url).toBe(`${BASE}/v1/auth/capabilities`);
    expect(sent[0].init).toMatchObject({ method: 'GET', headers: { Accept: 'application/json' }, body: undefined });
    expect(sent[1].url).toBe(`${BASE}/v1/auth/sessions/revoke`);
    expect(sent[1].init).toMatchObject({
      method: 'POST',
      headers: { Accept: 'application/json', 'Content-Type': 'application/json', Authorization: 'Bearer tok' },
      body: `{"sessionId":"${USER}","b":1}`,
    });
    for (const { init } of sent) {
      expect(init).toMatchObject({ credentials: 'omit', redirect: 'error', cache: 'no-store' });
      expect(init.signal).toBeInstanceOf(AbortSignal);
    }
  });

  it('fails a path outside the endpoint rule as a network error without sending it', async () => {
    const { client, sent } = clientAnswering(() => json(200, {}));
    expect(await rejection(() => client.request('/v3/x'))).toEqual({ code: 'NETWORK_ERROR' });
    expect(await rejection(() => client.request('/v1/a#b'))).toEqual({ code: 'NETWORK_ERROR' });
    expect(sent).toHaveLength(0);
  });

  it('resolves a 204 with nothing; an operation reading it then refuses it', async () => {
    const { client } = clientAnswering(() => new Response(null, { status: 204 }));
    expect(await client.request('/v1/auth/logout', {})).toBeUndefined();
    expect(await rejection(() => client.authCapabilities())).toEqual({ code: 'INVALID_INPUT', field: 'authCapabilities' });
  });

  it('resolves a success with its parsed body', async () => {
    const { client } = clientAnswering(() => json(201, { a: [1, '二'] }));
    expect(await client.request('/v1/x', {})).toEqual({ a: [1, '二'] });
  });

  it.each<[string, Response, { code: string; httpStatus?: number }]>([
    ['an empty 200', new Response('', { status: 200 }), { code: 'NETWORK_ERROR', httpStatus: 200 }],
    ['a 200 that is not JSON', json(200, '{"results": ['), { code: 'NETWORK_ERROR', httpStatus: 200 }],
    ['a 200 that is not UTF-8', new Response(new Uint8Array([0x22, 0xff, 0x22]), { status: 200 }), { code: 'NETWORK_ERROR', httpStatus: 200 }],
    ['a 401 that is not JSON', json(401, '<html>'), { code: 'UNAUTHENTICATED', httpStatus: 401 }],
    ['a 429 that is not JSON', json(429, 'slow down'), { code: 'NETWORK_ERROR', httpStatus: 429 }],
    ['a 500 that is not JSON', json(500, ''), { code: 'NETWORK_ERROR', httpStatus: 500 }],
    ['a 404 that is not JSON', json(404, 'not found'), { code: 'NETWORK_ERROR', httpStatus: 404 }],
  ])('fails %s by the not-JSON rule', async (_name, response, expected) => {
    expect(await rejection(() => clientAnswering(() => response).client.request('/v1/x'))).toEqual(expected);
  });

  it.each<[number, unknown, string]>([
    [401, { code: 'NOT_A_CODE' }, 'UNAUTHENTICATED'],
    [401, {}, 'UNAUTHENTICATED'],
    [429, { error: { code: 'RATE_LIMITED', extra: 1 } }, 'RATE_LIMITED'],
    [429, null, 'RATE_LIMITED'],
    [500, [], 'NETWORK_ERROR'],
    [503, { code: 'NETWORK_ERROR', params: { a: [] } }, 'NETWORK_ERROR'],
    [599, 'text', 'NETWORK_ERROR'],
    [400, { message: 'bad' }, 'INVALID_INPUT'],
    [403, { code: 'FORBIDDEN', field: 'f'.repeat(101) }, 'INVALID_INPUT'],
    [409, { code: 'VERSION_CONFLICT', params: Object.fromEntries(Array.from({ length: 11 }, (_, i) => [`k${i}`, i])) }, 'INVALID_INPUT'],
    [409, { code: 'VERSION_CONFLICT', params: { '1a': 1 } }, 'INVALID_INPUT'],
    [409, { code: 'VERSION_CONFLICT', params: { a: 'x'.repeat(301) } }, 'INVALID_INPUT'],
    [404, 42, 'INVALID_INPUT'],
    [422, { error: null }, 'INVALID_INPUT'],
  ])('a %i whose JSON body %j carries no valid error fails with %s', async (status, body, code) => {
    expect(await rejection(() => clientAnswering(() => json(status, body)).client.request('/v1/x'))).toEqual({ code, httpStatus: status });
  });

  it.each(BACKEND_ERROR_CODES)('passes on the service code %s with its field, params and status', async (code) => {
    const body = { code, field: 'email', params: { retryAfter: 3, who: 'x' } };
    expect(await rejection(() => clientAnswering(() => json(418, body)).client.request('/v1/x'))).toEqual({ ...body, httpStatus: 418 });
  });

  it('reads a wrapped error body in "error" and the bare one alike', async () => {
    const wrapped = clientAnswering(() => json(401, { error: { code: 'INVALID_CREDENTIALS' } })).client;
    expect(await rejection(() => wrapped.auth('login', 'a@example.com', 'pw'))).toEqual({ code: 'INVALID_CREDENTIALS', httpStatus: 401 });
    const bare = clientAnswering(() => json(400, { code: 'INVALID_VERIFICATION_CODE', field: 'verificationCode' })).client;
    expect(await rejection(() => bare.request('/v1/x'))).toEqual({ code: 'INVALID_VERIFICATION_CODE', field: 'verificationCode', httpStatus: 400 });
  });

  it('reads a success reply of exactly its cap and fails one byte more as a network error', async () => {
    const body = (bytes: number) => `{"padding":"${'x'.repeat(bytes - 14)}"}`;
    expect(body(REPLY_LIMITS.replyBytes)).toHaveLength(REPLY_LIMITS.replyBytes);
    const atCap = await clientAnswering(() => json(200, body(REPLY_LIMITS.replyBytes))).client.request('/v1/auth/sessions');
    expect(atCap).toEqual({ padding: 'x'.repeat(REPLY_LIMITS.replyBytes - 14) });
    const past = clientAnswering(() => json(200, body(REPLY_LIMITS.replyBytes + 1))).client;
    expect(await rejection(() => past.request('/v1/auth/sessions'))).toEqual({ code: 'NETWORK_ERROR' });
  });

  it('reads an error body of its cap, also on a pull, and fails one byte more as a network error', async () => {
    const body = (bytes: number) => `{"code":"INVALID_INPUT","field":"f"}`.padEnd(bytes, ' ');
    const path = '/v2/sync/pull?cursor=0&limit=200';
    const atCap = clientAnswering(() => json(400, body(REPLY_LIMITS.replyBytes))).client;
    expect(await rejection(() => atCap.request(path))).toEqual({ code: 'INVALID_INPUT', field: 'f', httpStatus: 400 });
    const past = clientAnswering(() => json(400, body(REPLY_LIMITS.replyBytes + 1))).client;
    expect(await rejection(() => past.request(path))).toEqual({ code: 'NETWORK_ERROR' });
  });

  it('fails a refused redirect or a lost connection as a network error without status', async () => {
    const { client } = clientAnswering(() => Promise.reject(new TypeError('fetch failed')));
    expect(await rejection(() => client.request('/v1/x'))).toEqual({ code: 'NETWORK_ERROR' });
  });

  it('ends an exchange that passes its time limit, before or during the body', async () => {
    const never = (sent: Sent) =>
      new Promise<Response>((_, reject) => sent.init.signal?.addEventListener('abort', () => reject(new DOMException('aborted', 'AbortError'))));
    expect(await rejection(() => clientAnswering(never, null, 5).client.request('/v1/x'))).toEqual({ code: 'NETWORK_ERROR' });
    // A body that sends one byte and then nothing, errored by the abort as fetch does.
    const wired = (sent: Sent) =>
      new Response(
        new ReadableStream({
          start(controller) {
            controller.enqueue(new Uint8Array([0x7b]));
            sent.init.signal?.addEventListener('abort', () => controller.error(new DOMException('aborted', 'AbortError')));
          },
        }),
        { status: 200 },
      );
    expect(await rejection(() => clientAnswering(wired, null, 5).client.request('/v1/x'))).toEqual({ code: 'NETWORK_ERROR' });
  });

  describe('named operations', () => {
    it('signs in and registers with the members in order', async () => {
      const { client, sent } = clientAnswering(() => json(200, SESSION));
      expect(await client.auth('login', 'a@example.com', 'pw')).toEqual(SESSION);
      await client.auth('register', 'a@example.com', 'pw', { invitationCode: 'inv', verificationCode: '123456' });
      expect(sent.map((call) => [call.url, call.init.body])).toEqual([
        [`${BASE}/v1/auth/login`, '{"email":"a@example.com","password":"pw"}'],
        [`${BASE}/v1/auth/register`, '{"email":"a@example.com","password":"pw","invitationCode":"inv","verificationCode":"123456"}'],
      ]);
    });

    it('asks for an e-mail code and wants it accepted', async () => {
      const { client, sent } = clientAnswering(() => json(200, { accepted: true }));
      await expect(client.emailCode('register', 'a@example.com', 'inv')).resolves.toBeUndefined();
      await client.emailCode('reset', 'a@example.com', 'ignored');
      expect(sent.map((call) => call.init.body)).toEqual([
        '{"purpose":"register","email":"a@example.com","invitationCode":"inv"}',
        '{"purpose":"reset","email":"a@example.com"}',
      ]);
      for (const reply of [{ accepted: false }, {}, null, 'true']) {
        expect(await rejection(() => clientAnswering(() => json(200, reply)).client.emailCode('reset', 'a@example.com'))).toEqual({ code: 'NETWORK_ERROR' });
      }
      expect(await rejection(() => clientAnswering(() => new Response(null, { status: 204 })).client.emailCode('reset', 'a'))).toEqual({ code: 'NETWORK_ERROR' });
    });

    it('renews, resets, lists sessions and reads capabilities at their endpoints', async () => {
      const replies: { [path: string]: unknown } = {
        '/v1/auth/renew': SESSION,
        '/v1/auth/password/reset': { reset: true },
        '/v1/auth/sessions': { sessions: [] },
        '/v1/auth/capabilities': { registration: 'closed', emailVerification: true, passwordReset: true },
      };
      const { client, sent } = clientAnswering(({ url }) => json(200, replies[url.slice(BASE.length)]), 'tok');
      expect(await client.renew()).toEqual(SESSION);
      expect(await client.resetPassword('a@example.com', '123456', 'new password')).toBeUndefined();
      expect(await client.sessions()).toEqual({ sessions: [] });
      expect((await client.authCapabilities()).registration).toBe('closed');
      expect(sent.map((call) => [call.init.method, call.url.slice(BASE.length), call.init.body])).toEqual([
        ['POST', '/v1/auth/renew', '{}'],
        ['POST', '/v1/auth/password/reset', '{"email":"a@example.com","verificationCode":"123456","newPassword":"new password"}'],
        ['GET', '/v1/auth/sessions', undefined],
        ['GET', '/v1/auth/capabilities', undefined],
      ]);
    });

    it.each<[string, Response, number | { code: string; field?: string; httpStatus?: number }]>([
      ['a valid reply', json(200, { protocolVersions: [1, 2], recordSchemaVersions: [1, 2], requiredRecordSchema: 2 }), 2],
      ['a 404', json(404, { code: 'INVALID_INPUT', field: 'path' }), 1],
      ['a 404 that is not JSON', json(404, 'no'), 1],
      ['lists [2,1]', json(200, { protocolVersions: [2, 1], recordSchemaVersions: [1, 2], requiredRecordSchema: 1 }), { code: 'SCHEMA_UNSUPPORTED' }],
      ['lists [1,2,3]', json(200, { protocolVersions: [1, 2], recordSchemaVersions: [1, 2, 3], requiredRecordSchema: 1 }), { code: 'SCHEMA_UNSUPPORTED' }],
      ['an unknown member', json(200, { protocolVersions: [1, 2], recordSchemaVersions: [1, 2], requiredRecordSchema: 1, x: 1 }), { code: 'INVALID_INPUT', field: 'capabilities' }],
      ['a 401', json(401, { code: 'UNAUTHENTICATED' }), { code: 'UNAUTHENTICATED', httpStatus: 401 }],
      ['a 503', json(503, ''), { code: 'NETWORK_ERROR', httpStatus: 503 }],
    ])('syncProtocol on %s', async (_name, response, expected) => {
      const { client, sent } = clientAnswering(() => response);
      if (typeof expected === 'number') expect(await client.syncProtocol()).toBe(expected);
      else expect(await rejection(() => client.syncProtocol())).toEqual(expected);
      expect(sent[0].url).toBe(`${BASE}/v2/sync/capabilities`);
    });
  });
});
