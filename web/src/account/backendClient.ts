// The page's client of the sync service: one request at a time over HTTPS (plain http only to the
// loopback host), bounded in time and size, never following a redirect nor sending ambient
// credentials, with every failure as one `BackendError`. It holds only its address and token:
// callers make a new client for each call or flow.
import { normalizeBackendUrl, backendEndpoint } from './backendUrl';
import { BackendError, validateBackendErrorBody } from './backendError';
import { readCappedBody, REPLY_LIMITS, replyByteLimit } from './replyBody';
import {
  validateAuthCapabilities,
  validateSession,
  validateSessionList,
  type AuthCapabilities,
  type Session,
  type SessionList,
} from './authReplies';
import { validateSyncCapabilities, type SyncProtocol } from './syncReplies';
import { isJsonObject } from '../record/objectKeys';

/** The whole exchange, reply body included, must end within this time. */
export const BACKEND_TIME_LIMIT_MS = 15_000;

/** How requests travel; tests give a shorter time limit or another fetch. */
export interface BackendTransfer {
  readonly fetch: typeof fetch;
  readonly timeLimitMs: number;
}

const defaultTransfer: BackendTransfer = {
  fetch: (input, init) => fetch(input, init),
  timeLimitMs: BACKEND_TIME_LIMIT_MS,
};

export type AuthKind = 'login' | 'register';

/** Registration's further members: the invitation and the code mailed to the address. */
export interface RegistrationCodes {
  invitationCode: string;
  verificationCode: string;
}

function statusCode(status: number): string {
  if (status === 401) return 'UNAUTHENTICATED';
  if (status === 429) return 'RATE_LIMITED';
  if (status >= 500) return 'NETWORK_ERROR';
  return 'INVALID_INPUT';
}

function parseJson(bytes: Uint8Array): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(new TextDecoder('utf-8', { fatal: true }).decode(bytes)) };
  } catch {
    return { ok: false };
  }
}

/** The error a failure status carries: the body's member "error", or the body itself. */
function failureOf(status: number, body: unknown): BackendError {
  const candidate = isJsonObject(body) && Object.hasOwn(body, 'error') ? body.error : body;
  try {
    const { code, field, params } = validateBackendErrorBody(candidate);
    return new BackendError(code, { field, params, httpStatus: status });
  } catch {
    return new BackendError(statusCode(status), { httpStatus: status });
  }
}

export class BackendClient {
  /** The normalized service address. */
  readonly base: string;
  readonly token: string | null;
  private readonly transfer: BackendTransfer;

  /** Throws `DomainError` "INVALID_URL" for an address outside the URL rule. */
  constructor(base: string, token: string | null = null, transfer: Partial<BackendTransfer> = {}) {
    this.base = normalizeBackendUrl(base);
    this.token = token;
    this.transfer = { ...defaultTransfer, ...transfer };
  }

  /**
   * GET `path` (POST with `body` as JSON when one is given). Resolves with the parsed reply, or
   * undefined for 204; rejects with `BackendError`. The reply is not checked here.
   */
  async request(path: string, body?: object): Promise<unknown> {
    let url: string;
    try {
      url = backendEndpoint(this.base, path);
    } catch {
      throw new BackendError('NETWORK_ERROR');
    }
    const headers: { [name: string]: string } = { Accept: 'application/json' };
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    if (this.token !== null) headers.Authorization = `Bearer ${this.token}`;

    const abort = new AbortController();
    const timer = setTimeout(() => abort.abort(), this.transfer.timeLimitMs);
    try {
      let response: Response;
      let read: Awaited<ReturnType<typeof readCappedBody>>;
      try {
        response = await this.transfer.fetch(url, {
          method: body === undefined ? 'GET' : 'POST',
          headers,
          body: body === undefined ? undefined : JSON.stringify(body),
          credentials: 'omit',
          redirect: 'error',
          cache: 'no-store',
          referrerPolicy: 'no-referrer',
          signal: abort.signal,
        });
        if (response.status === 204) {
          await response.body?.cancel().catch(() => undefined);
          return undefined;
        }
        read = await readCappedBody(response.body, response.ok ? replyByteLimit(path) : REPLY_LIMITS.replyBytes);
      } catch {
        throw new BackendError('NETWORK_ERROR');
      }
      // An answer past its cap never arrived whole: like a cut connection, it has no status.
      if (!read.ok) throw new BackendError('NETWORK_ERROR');
      const parsed = parseJson(read.bytes);
      if (!parsed.ok) {
        throw new BackendError(response.status === 401 ? 'UNAUTHENTICATED' : 'NETWORK_ERROR', {
          httpStatus: response.status,
        });
      }
      if (!response.ok) throw failureOf(response.status, parsed.value);
      return parsed.value;
    } finally {
      clearTimeout(timer);
      abort.abort();
    }
  }

  /** Signs in ("login") or registers ("register", with the invitation and the mailed code). */
  async auth(kind: AuthKind, email: string, password: string, extra?: RegistrationCodes): Promise<Session> {
    const body =
      kind === 'register'
        ? { email, password, invitationCode: extra?.invitationCode, verificationCode: extra?.verificationCode }
        : { email, password };
    return validateSession(await this.request(`/v1/auth/${kind}`, body));
  }

  async authCapabilities(): Promise<AuthCapabilities> {
    return validateAuthCapabilities(await this.request('/v1/auth/capabilities'));
  }

  /** Asks the service to mail a code for registration (with the invitation) or a password reset. */
  async emailCode(purpose: 'register' | 'reset', email: string, invitationCode?: string): Promise<void> {
    const body = purpose === 'register' ? { purpose, email, invitationCode } : { purpose, email };
    const reply = await this.request('/v1/auth/email-code', body);
    if (!isJsonObject(reply) || reply.accepted !== true) throw new BackendError('NETWORK_ERROR');
  }

  /** Extends the session of this client's token. */
  async renew(): Promise<Session> {
    return validateSession(await this.request('/v1/auth/renew', {}));
  }

  async resetPassword(email: string, verificationCode: string, newPassword: string): Promise<void> {
    await this.request('/v1/auth/password/reset', { email, verificationCode, newPassword });
  }

  async sessions(): Promise<SessionList> {
    return validateSessionList(await this.request('/v1/auth/sessions'));
  }

  /** 2 when the service speaks the second sync protocol, 1 when it answers 404 for it. */
  async syncProtocol(): Promise<SyncProtocol> {
    let reply: unknown;
    try {
      reply = await this.request('/v2/sync/capabilities');
    } catch (error) {
      if (error instanceof BackendError && error.httpStatus === 404) return 1;
      throw error;
    }
    validateSyncCapabilities(reply);
    return 2;
  }
}
