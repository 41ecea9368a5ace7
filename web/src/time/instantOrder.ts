// The order of instant texts.
import { validateInstant } from './instant';

const CANONICAL_INSTANT = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(?:\.(\d{1,9}))?Z$/;

/**
 * A fixed-width text that sorts as the instant does: the whole second, then nine fraction
 * digits. Canonical text compared directly would put "…:00.5Z" before "…:00Z".
 * Throws the instant rule's `DomainError` for text that is no instant.
 */
export function instantOrderKey(instant: string, field = 'instant'): string {
  const canonical = CANONICAL_INSTANT.test(instant) ? instant : validateInstant(instant, field);
  const fraction = canonical.length > 20 ? canonical.slice(20, -1) : '';
  return canonical.slice(0, 19) + fraction.padEnd(9, '0');
}

/** Negative, zero or positive as instant `a` lies before, at or after `b`. */
export function compareInstants(a: string, b: string): number {
  const keyA = instantOrderKey(a);
  const keyB = instantOrderKey(b);
  return keyA < keyB ? -1 : keyA > keyB ? 1 : 0;
}
