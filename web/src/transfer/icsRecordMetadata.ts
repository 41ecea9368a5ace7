// The whole version 3 record carried in a calendar event: its compact JSON text, percent-encoded.
import { DomainError } from '../errors/domainError';
import { validateRecordV3 } from '../record/recordV3';
import type { RecordV3 } from '../record/recordV3Types';

/** The private property that carries the record. */
export const RECORD_METADATA_PROPERTY = 'X-TESSAVORIN-RECORD-V3';

/** Only unreserved characters and %XX escapes. */
const ENCODED = /^(?:[A-Za-z0-9\-_.!~*'()]|%[0-9A-Fa-f]{2})*$/;

/**
 * The record's compact JSON text (members in the record model's order) with every character
 * but A-Z, a-z, 0-9 and - _ . ! ~ * ' ( ) written as its UTF-8 bytes in %XX form.
 */
export function encodeRecordMetadata(record: RecordV3): string {
  return encodeURIComponent(JSON.stringify(record));
}

/** The record a property value carries, checked as a version 3 record; anything else is "ics.metadata". */
export function decodeRecordMetadata(value: string): RecordV3 {
  try {
    if (!ENCODED.test(value)) throw new Error('not percent-encoded');
    return validateRecordV3(JSON.parse(decodeURIComponent(value)));
  } catch {
    throw new DomainError('INVALID_RECURRENCE', 'ics.metadata');
  }
}
