/**
 * A link a record may carry: an absolute http or https URL (WHATWG parsing) with a
 * host and without credentials. The text itself may hold no line break, which the
 * URL parser would silently drop.
 */
export function isWebLink(text: string): boolean {
  if (text.includes('\r') || text.includes('\n')) return false;
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return false;
  }
  return (
    (url.protocol === 'http:' || url.protocol === 'https:') &&
    url.hostname !== '' &&
    url.username === '' &&
    url.password === ''
  );
}
