#!/usr/bin/env python3
"""Reads an iCalendar text with an independent reader and prints what it sees, as JSON.

The reader is Debian's python3-icalendar with python3-recurring-ical-events: the text must
parse, and every event occurrence that meets [START, STOP) is listed with its UID, SUMMARY,
STATUS and its start and end, dates as YYYY-MM-DD and times as UTC instants
(YYYY-MM-DDTHH:MM:SSZ), sorted. Floating times are an error unless a zone for them is given
(an IANA name; a time that zone skips moves forward by the gap, one it repeats takes the earlier
instant).

Usage: python3 tools/ics-oracle/read_ics.py START STOP [FLOATING_ZONE] < calendar.ics
       (START and STOP are dates, YYYY-MM-DD)
"""
import datetime
import json
import sys

import icalendar
import recurring_ical_events
import zoneinfo

FLOATING_ZONE = zoneinfo.ZoneInfo(sys.argv[3]) if len(sys.argv) > 3 else None


def moment(value):
    if isinstance(value, datetime.datetime):
        if value.tzinfo is None:
            if FLOATING_ZONE is None:
                raise ValueError(f"floating time {value.isoformat()}")
            value = value.replace(tzinfo=FLOATING_ZONE, fold=0)
        return value.astimezone(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    return value.isoformat()


def main():
    start, stop = (datetime.date.fromisoformat(text) for text in sys.argv[1:3])
    calendar = icalendar.Calendar.from_ical(sys.stdin.buffer.read().decode("utf-8"))
    occurrences = []
    for event in recurring_ical_events.of(calendar).between(start, stop):
        end = event.get("DTEND")
        occurrences.append({
            "uid": str(event.get("UID", "")),
            "summary": str(event.get("SUMMARY", "")),
            "status": str(event.get("STATUS", "")),
            "start": moment(event["DTSTART"].dt),
            "end": moment(end.dt) if end is not None else None,
        })
    occurrences.sort(key=lambda item: (item["start"], item["uid"], item["summary"]))
    json.dump({"occurrences": occurrences}, sys.stdout, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
