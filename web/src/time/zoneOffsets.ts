// A zone's UTC offsets, learned on demand, and one shared table per zone.
import { Temporal } from 'temporal-polyfill';
import { SECONDS_PER_DAY } from './civil';

/** A stretch of time [start, end) in epoch seconds during which a zone keeps one UTC offset. */
interface OffsetSpan {
  readonly start: number;
  readonly end: number;
  readonly offset: number;
  /** The zone's reading at `end`, from which the following span is learned; null when none follows. */
  readonly following: Temporal.ZonedDateTime | null;
}

/** No zone is further than a day from UTC, so every reading of a local time lies within a day of it. */
const MAX_OFFSET_SECONDS = SECONDS_PER_DAY;
/** A lookup this close after a known span is reached by walking the changes in between. */
const CHAIN_DISTANCE_SECONDS = 400 * SECONDS_PER_DAY;

function epochSecondsOf(zoned: Temporal.ZonedDateTime): number {
  return zoned.epochMilliseconds / 1000;
}

function spanFrom(start: number, reading: Temporal.ZonedDateTime): OffsetSpan {
  const following = reading.getTimeZoneTransition('next');
  return {
    start,
    end: following === null ? Number.POSITIVE_INFINITY : epochSecondsOf(following),
    offset: reading.offsetNanoseconds / 1e9,
    following,
  };
}

/**
 * The UTC offsets of one zone, learned on demand from the zone rules and kept for
 * the life of this object only (one expansion). A series walks forward, so most
 * new spans are learned from the change that ends the previous one: a long series
 * costs one library call per daylight-saving change instead of several per occurrence.
 */
export class ZoneOffsetTable {
  /** Known spans, ordered by start, never overlapping. */
  private readonly spans: OffsetSpan[] = [];
  private lastSpan: OffsetSpan | null = null;

  constructor(private readonly zone: string) {}

  offsetAt(epochSeconds: number): number {
    return this.spanAt(epochSeconds).offset;
  }

  /** Epoch seconds at which the zone's clocks read the local seconds (wall clock as if UTC), earlier first. */
  candidates(localSeconds: number): number[] {
    // Two readings differ by the difference of two offsets, under two days; a reading that deep
    // inside the last span used is the only one.
    const hint = this.lastSpan;
    if (hint !== null) {
      const instant = localSeconds - hint.offset;
      if (instant - hint.start >= 2 * MAX_OFFSET_SECONDS && hint.end - instant > 2 * MAX_OFFSET_SECONDS) return [instant];
    }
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
    let before: OffsetSpan | null = null;
    let insertAt = 0;
    for (const span of this.spans) {
      if (epochSeconds < span.start) break;
      if (epochSeconds < span.end) return (this.lastSpan = span);
      before = span;
      insertAt += 1;
    }
    let span: OffsetSpan;
    if (before !== null && before.following !== null && epochSeconds - before.end < CHAIN_DISTANCE_SECONDS) {
      span = spanFrom(before.end, before.following);
      while (epochSeconds >= span.end && span.following !== null) {
        this.spans.splice(insertAt, 0, span);
        insertAt += 1;
        span = spanFrom(span.end, span.following);
      }
    } else {
      span = this.learnSpan(epochSeconds);
    }
    this.spans.splice(insertAt, 0, span);
    return (this.lastSpan = span);
  }

  private learnSpan(epochSeconds: number): OffsetSpan {
    const milliseconds = Math.round(epochSeconds * 1000);
    const reading = Temporal.Instant.fromEpochMilliseconds(milliseconds).toZonedDateTimeISO(this.zone);
    // "previous" is strictly earlier, so ask from just after the instant to include a change at it.
    const justAfter = Temporal.Instant.fromEpochMilliseconds(milliseconds + 1).toZonedDateTimeISO(this.zone);
    const previous = justAfter.getTimeZoneTransition('previous');
    return spanFrom(previous === null ? Number.NEGATIVE_INFINITY : epochSecondsOf(previous), reading);
  }
}

/**
 * Offset tables by zone, shared by every caller: zone rules do not change while the page runs,
 * and learning a zone's changes is the costly part of turning instants into local times.
 */
const sharedTables = new Map<string, ZoneOffsetTable>();

export function zoneOffsetTable(zone: string): ZoneOffsetTable {
  let table = sharedTables.get(zone);
  if (table === undefined) {
    table = new ZoneOffsetTable(zone);
    sharedTables.set(zone, table);
  }
  return table;
}
