/**
 * The page's refusal of a domain rule: an upper-case code (also the message) and,
 * where one member is to blame, the dot path of that member with list entries by
 * zero-based index ("experience.related.0.recordId").
 */
export class DomainError extends Error {
  override readonly name = 'DomainError';
  readonly code: string;
  readonly field?: string;

  constructor(code: string, field?: string) {
    super(code);
    this.code = code;
    if (field !== undefined) this.field = field;
  }
}

