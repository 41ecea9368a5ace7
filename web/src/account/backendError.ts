// The sync service's error values: the 30 codes the page accepts from it, the check of the error
// body it sends with a failure status, and the one failure value every request of its client
// rejects with.
import { isJsonObject } from '../record/objectKeys';
import { DomainError } from '../errors/domainError';

export const BACKEND_ERROR_CODES = [
  'INVALID_INPUT',
  'INVALID_UUID',
  'INVALID_DATE',
  'INVALID_INSTANT',
  'INVALID_TIME_ZONE',
  'INVALID_TIME_RANGE',
  'AMBIGUOUS_LOCAL_TIME',
  'NONEXISTENT_LOCAL_TIME',
  'INVALID_RECURRENCE',
  'EXPANSION_LIMIT',
  'INVALID_URL',
  'UNAUTHENTICATED',
  'INVALID_CREDENTIALS',
  'RATE_LIMITED',
  'FORBIDDEN',
  'MUTATION_REUSED',
  'VERSION_CONFLICT',
  'CURSOR_EXPIRED',
  'NOT_CONFIGURED',
  'NETWORK_ERROR',
  'REAUTHORIZATION_REQUIRED',
  'PROVIDER_CONFLICT',
  'RETRY_EXHAUSTED',
  'CAS_CONFLICT',
  'COMMIT_ID_REUSED',
  'SCHEMA_UNSUPPORTED',
  'STORAGE_BUSY',
  'STORAGE_IO',
  'INVALID_VERIFICATION_CODE',
  'REGISTRATION_UNAVAILABLE',
] as const;

export type BackendErrorCode = (typeof BACKEND_ERROR_CODES)[number];

/** Text or a finite number, keyed by a short ASCII name. */
export type BackendErrorParams = { [key: string]: string | number };

/** An error as the service sends it, checked. */
export interface BackendErrorBody {
  code: BackendErrorCode;
  field?: string;
  params?: BackendErrorParams;
}

export const BACKEND_ERROR_LIMITS = Object.freeze({ fieldUnits: 100, params: 10, paramTextUnits: 300 });

const bodyMembers = ['code', 'field', 'params'];
const paramKey = /^[a-zA-Z][a-zA-Z0-9]{0,39}$/;

function isBackendErrorCode(value: unknown): value is BackendErrorCode {
  return typeof value === 'string' && (BACKEND_ERROR_CODES as readonly string[]).includes(value);
}

function checkParams(value: unknown): BackendErrorParams {
  const invalid = () => new DomainError('INVALID_INPUT', 'error.params');
  if (!isJsonObject(value)) throw invalid();
  const entries = Object.entries(value);
  if (entries.length > BACKEND_ERROR_LIMITS.params) throw invalid();
  const params: BackendErrorParams = {};
  for (const [key, entry] of entries) {
    const text = typeof entry === 'string' && entry.length <= BACKEND_ERROR_LIMITS.paramTextUnits;
    const number = typeof entry === 'number' && Number.isFinite(entry);
    if (!paramKey.test(key) || !(text || number)) throw invalid();
    params[key] = entry;
  }
  return params;
}

/** Checks an error body; throws `DomainError` "INVALID_INPUT" with field "error" or "error.params". */
export function validateBackendErrorBody(value: unknown): BackendErrorBody {
  const invalid = () => new DomainError('INVALID_INPUT', 'error');
  if (!isJsonObject(value) || Object.keys(value).some((member) => !bodyMembers.includes(member))) throw invalid();
  const { code, field, params } = value;
  if (!isBackendErrorCode(code)) throw invalid();
  if (field !== undefined && (typeof field !== 'string' || field.length > BACKEND_ERROR_LIMITS.fieldUnits)) {
    throw invalid();
  }
  const body: BackendErrorBody = { code };
  if (field !== undefined) body.field = field;
  if (params !== undefined) body.params = checkParams(params);
  return body;
}

/**
 * The failure of a request to the sync service: its code, the service's field and params when
 * it sent them, and the HTTP status when the service answered.
 */
export class BackendError extends Error {
  override readonly name = 'BackendError';
  readonly code: string;
  readonly field?: string;
  readonly params?: BackendErrorParams;
  readonly httpStatus?: number;

  constructor(code: string, details: { field?: string; params?: BackendErrorParams; httpStatus?: number } = {}) {
    super(code);
    this.code = code;
    if (details.field !== undefined) this.field = details.field;
    if (details.params !== undefined) this.params = details.params;
    if (details.httpStatus !== undefined) this.httpStatus = details.httpStatus;
  }
}
