// The one normal form of a sync-service address (lower-case origin without default port, then a
// plain path without trailing "/") and the endpoint addresses built on it. Plain http only to the
// loopback host: passwords and tokens never cross a network in the clear.
import { DomainError } from '../errors/domainError';

const maxLength = 512;
const addressShape = /^(https?):\/\/([^/]+)(\/.*)?$/i;
const pathSegment = /^[A-Za-z0-9._~-]+$/;
const plainHttpHosts = ['localhost', '127.0.0.1', '[::1]'];
const endpointPath = /^\/v[12]\/[A-Za-z0-9_-]+(?:\/[A-Za-z0-9_-]+)*$/;
// Controls, space, DEL, "#" and a backslash anywhere in a path, query included.
const endpointForbidden = /[\u0000-\u0020\u007f#\\]/;

function invalidUrl(): never {
  throw new DomainError('INVALID_URL');
}

function isPlainPrintableAscii(text: string): boolean {
  return /^[!-~]*$/.test(text) && !/[\\%?#]/.test(text);
}

/** The host as the text writes it: a bracketed IPv6 host up to "]", otherwise up to the port. */
function writtenHost(authority: string): string {
  if (authority.startsWith('[')) {
    const end = authority.indexOf(']');
    return end < 0 ? authority : authority.slice(0, end + 1);
  }
  const colon = authority.indexOf(':');
  return colon < 0 ? authority : authority.slice(0, colon);
}

/** The normal form of a service address; throws `DomainError` "INVALID_URL". */
export function normalizeBackendUrl(text: unknown): string {
  if (typeof text !== 'string' || text.length > maxLength || !isPlainPrintableAscii(text)) invalidUrl();
  const shape = addressShape.exec(text);
  if (!shape) invalidUrl();
  const [, scheme, authority, rawPath = ''] = shape;
  if (authority.includes('@')) invalidUrl();

  const path = rawPath.endsWith('/') ? rawPath.slice(0, -1) : rawPath;
  for (const segment of path.split('/').slice(1)) {
    if (!pathSegment.test(segment) || segment === '.' || segment === '..') invalidUrl();
  }

  let url: URL;
  try {
    url = new URL(text);
  } catch {
    invalidUrl();
  }
  const host = url.hostname;
  if (writtenHost(authority).toLowerCase() !== host || host === '' || host.endsWith('.')) invalidUrl();
  if (url.username !== '' || url.password !== '' || url.search !== '' || url.hash !== '') invalidUrl();
  if (scheme.toLowerCase() !== 'https' && !plainHttpHosts.includes(host)) invalidUrl();
  return url.origin + path;
}

/** The normalized base followed by `path` ("/v1/..." or "/v2/...", optionally with a query); throws "INVALID_URL". */
export function backendEndpoint(base: string, path: string): string {
  const route = path.split('?', 1)[0];
  if (!endpointPath.test(route) || endpointForbidden.test(path)) invalidUrl();
  return normalizeBackendUrl(base) + path;
}
