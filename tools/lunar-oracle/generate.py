#!/usr/bin/python3
"""Writes tests/fixtures/lunar-oracle.json: the first day of every Chinese lunar month from
1901 to 2099 as python3-lunardate (Debian) gives it, one text a line "YYYY-MM-DD year month
leap", leap months with leap 1. Month starts fix the whole calendar: every other day counts on
from its month's first day. Needs Debian's python3-lunardate.
Usage: /usr/bin/python3 tools/lunar-oracle/generate.py
"""
import json
from datetime import date, timedelta
from pathlib import Path

from lunardate import LunarDate

starts = []
day = date(1901, 1, 1)
while day <= date(2099, 12, 31):
    lunar = LunarDate.fromSolarDate(day.year, day.month, day.day)
    if lunar.day == 1:
        starts.append(f"{day.isoformat()} {lunar.year} {lunar.month} {1 if lunar.isLeapMonth else 0}")
    day += timedelta(days=1)

target = Path(__file__).resolve().parents[2] / "tests" / "fixtures" / "lunar-oracle.json"
target.write_text(json.dumps({"source": "python3-lunardate", "monthStarts": starts}, indent=0) + "\n")
