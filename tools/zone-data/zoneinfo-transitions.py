#!/usr/bin/env python3
"""Writes tests/fixtures/zoneinfo-transitions.json: for a sample of zones, every change of UTC
offset from 1970 to 2037 by Python's zoneinfo (Debian's tzdata), to check the generated
VTIMEZONE blocks against. Usage: python3 tools/zone-data/zoneinfo-transitions.py"""
import json
from datetime import datetime, timezone
from pathlib import Path
from zoneinfo import ZoneInfo

ZONES = ['Europe/Paris', 'America/New_York', 'Australia/Lord_Howe', 'America/Santiago', 'Asia/Shanghai', 'Europe/London',
         'Pacific/Auckland', 'Asia/Kolkata', 'America/Sao_Paulo', 'Europe/Dublin', 'Pacific/Chatham', 'America/Havana',
         'Asia/Tehran', 'Africa/Casablanca', 'America/St_Johns', 'Europe/Moscow']
START = int(datetime(1970, 1, 1, tzinfo=timezone.utc).timestamp())
END = int(datetime(2038, 1, 1, tzinfo=timezone.utc).timestamp())
STEP = 6 * 3600


def offset(zone, at):
    return int(datetime.fromtimestamp(at, zone).utcoffset().total_seconds())


def transitions(name):
    zone = ZoneInfo(name)
    found = []
    before = offset(zone, START)
    at = START
    while at < END:
        after = offset(zone, at + STEP)
        if after != before:
            low, high = at, at + STEP
            while high - low > 1:
                middle = (low + high) // 2
                if offset(zone, middle) == before:
                    low = middle
                else:
                    high = middle
            found.append([high, before, after])
            before = after
        at += STEP
    return found


def main():
    document = {'about': 'UTC offset changes 1970-2037 by zoneinfo; written by tools/zone-data/zoneinfo-transitions.py',
                'zones': {name: transitions(name) for name in ZONES}}
    target = Path(__file__).resolve().parents[2] / 'tests' / 'fixtures' / 'zoneinfo-transitions.json'
    target.write_text(json.dumps(document, separators=(',', ':')).replace('],"', '],\n"') + '\n')


if __name__ == '__main__':
    main()
