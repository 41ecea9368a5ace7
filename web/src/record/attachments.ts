// Attachments of a record: references to files, never their contents.
import { isIntegerInRange, isOneOf } from './checks';
import { DomainError } from '../errors/domainError';
import { assertDistinctIds, readEntries } from './entryList';
import type { Attachment, AttachmentMime } from './experienceTypes';
import { assertObjectKeys } from './objectKeys';
import { userTextWithin } from './userText';
import { validateUuid } from './uuid';

export const ATTACHMENT_LIMITS = {
  count: 10,
  nameLength: 200,
  bytes: 10_485_760,
  totalBytes: 26_214_400,
} as const;

const ATTACHMENT_MEMBERS = ['sha256', 'id', 'name', 'mime', 'bytes'] as const;
const MIME_TYPES: readonly AttachmentMime[] = ['image/png', 'image/jpeg', 'image/webp', 'application/pdf'];
const SHA256_PATTERN = /^[0-9a-f]{64}$/;

function validateAttachment(value: unknown, path: string): Attachment {
  const entry = assertObjectKeys(value, ATTACHMENT_MEMBERS, path);
  const sha256 = entry.sha256;
  if (typeof sha256 !== 'string' || !SHA256_PATTERN.test(sha256)) throw new DomainError('INVALID_INPUT', `${path}.sha256`);
  const id = validateUuid(entry.id, `${path}.id`);
  const name = userTextWithin(entry.name, 0, ATTACHMENT_LIMITS.nameLength);
  if (name === null) throw new DomainError('INVALID_INPUT', `${path}.name`);
  const mime = entry.mime;
  if (!isOneOf(mime, MIME_TYPES)) throw new DomainError('INVALID_INPUT', `${path}.mime`);
  const bytes = entry.bytes;
  if (!isIntegerInRange(bytes, 0, ATTACHMENT_LIMITS.bytes)) throw new DomainError('INVALID_INPUT', `${path}.bytes`);
  return { sha256, id, name, mime, bytes };
}

/** File references (never contents): at most ten, distinct ids, 25 MiB in all. */
export function validateAttachments(value: unknown): Attachment[] {
  const path = 'experience.attachments';
  const attachments = readEntries(value, ATTACHMENT_LIMITS.count, path, validateAttachment);
  assertDistinctIds(attachments, path);
  const totalBytes = attachments.reduce((sum, attachment) => sum + attachment.bytes, 0);
  if (totalBytes > ATTACHMENT_LIMITS.totalBytes) throw new DomainError('INVALID_INPUT', path);
  return attachments;
}
