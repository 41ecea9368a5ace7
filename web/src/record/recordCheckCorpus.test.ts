// The shared record-check corpus (tests/fixtures/record-check-corpus.json), which the host's
// record check runs too: the page's validation gives every case the same outcome.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { DomainError } from '../errors/domainError';
import { validateRecord } from './record';

interface CorpusCase {
  readonly name: string;
  readonly record: unknown;
  readonly refusal: { readonly code: string; readonly field: string } | null;
}

const corpus = JSON.parse(
  readFileSync(resolve(import.meta.dirname, '../../../tests/fixtures/record-check-corpus.json'), 'utf8'),
) as { cases: CorpusCase[] };

function outcome(record: unknown): { code: string; field: string | undefined } | null {
  try {
    validateRecord(record);
    return null;
  } catch (error) {
    if (!(error instanceof DomainError)) throw error;
    return { code: error.code, field: error.field };
  }
}

describe('record check corpus', () => {
  it('holds cases of both versions, valid and refused', () => {
    expect(corpus.cases.length).toBeGreaterThan(300);
    expect(corpus.cases.some((entry) => entry.refusal === null)).toBe(true);
  });

  it.each(corpus.cases.map((entry) => [entry.name, entry] as const))('%s', (_name, entry) => {
    expect(outcome(entry.record)).toEqual(entry.refusal);
  });
});
