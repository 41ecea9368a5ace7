// The source text of a quick capture cut into plain and highlighted pieces.
import type { CaptureSpan } from '../../capture';

export interface CaptureSegment {
  readonly text: string;
  /** null: plain text. */
  readonly mark: 'recognised' | 'uncertain' | null;
}

/** Pieces in order; a span that starts inside an earlier one is not highlighted again. */
export function captureSegments(source: string, spans: readonly CaptureSpan[]): CaptureSegment[] {
  const segments: CaptureSegment[] = [];
  let position = 0;
  for (const span of spans) {
    if (span.start < position) continue;
    if (span.start > position) segments.push({ text: source.slice(position, span.start), mark: null });
    segments.push({ text: source.slice(span.start, span.end), mark: span.uncertain ? 'uncertain' : 'recognised' });
    position = span.end;
  }
  if (position < source.length) segments.push({ text: source.slice(position), mark: null });
  return segments;
}
