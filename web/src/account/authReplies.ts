// Checks of the sync service's account replies: the session it issues, what its sign-up offers
// and the list of an account's sessions. Each answers a normalized copy (ids lower-cased,
// instants in UTC) or throws `DomainError`.
import { assertObjectKeys, validateUuid } from '../record';
import { isJsonObject } from '../record/objectKeys';
import { validateInstant } from '../time/instant';
import { DomainError } from '../errors/domainError';

/** A signed-in session as the service issues it (sign-in, registration, renewal). */
export interface Session {
  token: string;
  /** UTC instant text. */
  expiresAt: string;
  user: { id: string; email: string };
}

export interface AuthCapabilities {
  registration: 'invite_only' | 'closed';
  emailVerification: boolean;
  passwordReset: boolean;
}

export interface SessionInfo {
  id: string;
  createdAt: string;
  lastSeenAt: string;
  expiresAt: string;
  current: boolean;
}

export interface SessionList {
  sessions: SessionInfo[];
}

export const ACCOUNT_REPLY_LIMITS = Object.freeze({ emailUnits: 254, sessions: 100 });

const tokenPattern = /^[A-Za-z0-9_-]{43,128}$/;

/** An instant of a reply in UTC form; a day that does not exist is an invalid instant here too. */
function replyInstant(value: unknown): string {
  try {
    return validateInstant(value);
  } catch {
    throw new DomainError('INVALID_INSTANT', 'instant');
  }
}

/** Checks a `Session` reply. Its expiry is not compared with the clock here. */
export function validateSession(value: unknown): Session {
  const session = assertObjectKeys(value, ['token', 'expiresAt', 'user'], 'auth');
  const user = assertObjectKeys(session.user, ['id', 'email'], 'user');
  const { token } = session;
  const { email } = user;
  if (typeof token !== 'string' || !tokenPattern.test(token)) throw new DomainError('INVALID_INPUT', 'auth');
  if (typeof email !== 'string' || email.length > ACCOUNT_REPLY_LIMITS.emailUnits) {
    throw new DomainError('INVALID_INPUT', 'auth');
  }
  const expiresAt = replyInstant(session.expiresAt);
  const id = validateUuid(user.id, 'id');
  return { token, expiresAt, user: { id, email } };
}

/** Checks an `AuthCapabilities` reply; any fault is "INVALID_INPUT" with field "authCapabilities". */
export function validateAuthCapabilities(value: unknown): AuthCapabilities {
  const invalid = () => new DomainError('INVALID_INPUT', 'authCapabilities');
  if (!isJsonObject(value)) throw invalid();
  const members = Object.keys(value);
  if (members.some((member) => !['registration', 'emailVerification', 'passwordReset'].includes(member))) {
    throw invalid();
  }
  const { registration, emailVerification, passwordReset } = value;
  if (registration !== 'invite_only' && registration !== 'closed') throw invalid();
  if (typeof emailVerification !== 'boolean' || typeof passwordReset !== 'boolean') throw invalid();
  return { registration, emailVerification, passwordReset };
}

function validateSessionInfo(value: unknown): SessionInfo {
  const info = assertObjectKeys(value, ['id', 'createdAt', 'lastSeenAt', 'expiresAt', 'current'], 'session');
  if (typeof info.current !== 'boolean') throw new DomainError('INVALID_INPUT', 'current');
  return {
    id: validateUuid(info.id, 'id'),
    createdAt: replyInstant(info.createdAt),
    lastSeenAt: replyInstant(info.lastSeenAt),
    expiresAt: replyInstant(info.expiresAt),
    current: info.current,
  };
}

/** Checks a `SessionList` reply: at most 100 sessions, ids unique, at most one current. */
export function validateSessionList(value: unknown): SessionList {
  const list = assertObjectKeys(value, ['sessions'], 'sessionList');
  const { sessions } = list;
  if (!Array.isArray(sessions) || sessions.length > ACCOUNT_REPLY_LIMITS.sessions) {
    throw new DomainError('INVALID_INPUT', 'sessions');
  }
  const checked = sessions.map(validateSessionInfo);
  const ids = new Set(checked.map((info) => info.id));
  if (ids.size !== checked.length || checked.filter((info) => info.current).length > 1) {
    throw new DomainError('INVALID_INPUT', 'sessions');
  }
  return { sessions: checked };
}
