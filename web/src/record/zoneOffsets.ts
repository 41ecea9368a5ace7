import { Temporal } from 'temporal-polyfill';
import { SECONDS_PER_DAY } from './civil';

/** A stretch of time [start, end) in epoch seconds during which a zone keeps one UTC offset. */
interface OffsetSpan {
  readonly start: number;
  readonly end: number;
  readonly offset: number;
}

/** No zone is further than a day from UTC, so every reading of a local time lies within a day of it. */
const MAX_OFFSET_SECONDS = SECONDS_PER_DAY;

function epochSecondsOf(instant: Temporal.ZonedDateTime | null): number | null {
  return instant === null ? null : instant.epochMilliseconds / 1000;
}

/**
 * The UTC offsets of one zone, learned on demand from the zone rules and kept for
 * the life of this object only (one expansion). Each lookup outside the spans seen
 * so far asks the library once for the offset and the transitions around it, so a
 * long series costs a few library calls per daylight-saving change instead of
 * several per occurrence.
 */
export class ZoneOffsetTable {
  private readonly spans: OffsetSpan[] = [];
  private lastSpan: OffsetSpan | null = null;

  constructor(private readonly zone: string) {}

  offsetAt(epochSeconds: number): number {
    return this.spanAt(epochSeconds).offset;
  }

  /** Epoch seconds at which the zone's clocks read the local seconds (wall clock as if UTC), earlier first. */
  candidates(localSeconds: number): number[] {
    const found: number[] = [];
    const last = localSeconds + MAX_OFFSET_SECONDS;
    let probe = localSeconds - MAX_OFFSET_SECONDS;
    while (probe <= last) {
      const span = this.spanAt(probe);
      const instant = localSeconds - span.offset;
      if (instant >= span.start && instant < span.end && found[found.length - 1] !== instant) found.push(instant);
      probe = span.end;
    }
    return found;
  }

  private spanAt(epochSeconds: number): OffsetSpan {
    const last = this.lastSpan;
    if (last !== null && epochSeconds >= last.start && epochSeconds < last.end) return last;
    let span = this.spans.find((known) => epochSeconds >= known.start && epochSeconds < known.end);
    if (span === undefined) {
      span = this.learnSpan(epochSeconds);
      this.spans.push(span);
    }
    this.lastSpan = span;
    return span;
  }

  private learnSpan(epochSeconds: number): OffsetSpan {
    const milliseconds = Math.round(epochSeconds * 1000);
    const zoned = Temporal.Instant.fromEpochMilliseconds(milliseconds).toZonedDateTimeISO(this.zone);
    // "previous" is strictly earlier, so ask from just after the instant to include a change at it.
    const justAfter = Temporal.Instant.fromEpochMilliseconds(milliseconds + 1).toZonedDateTimeISO(this.zone);
    const start = epochSecondsOf(justAfter.getTimeZoneTransition('previous'));
    const end = epochSecondsOf(zoned.getTimeZoneTransition('next'));
    return {
      start: start ?? Number.NEGATIVE_INFINITY,
      end: end ?? Number.POSITIVE_INFINITY,
      offset: zoned.offsetNanoseconds / 1e9,
    };
  }
}
