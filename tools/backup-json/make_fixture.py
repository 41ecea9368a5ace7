#!/usr/bin/env python3
"""Writes the JSON backup fixture of the page's writer test with Python's own JSON writer.

backup-input.json is the backup value as compact ASCII-escaped JSON (what the test feeds the
writer); backup-expected.json is json.dumps(value, indent=2, ensure_ascii=False) plus a line
feed, the text the writer must give byte for byte.
Run: python3 tools/backup-json/make_fixture.py
"""
import json
import pathlib

OUT = pathlib.Path(__file__).resolve().parents[2] / "web" / "src" / "transfer" / "fixtures"

google_off = {"enabled": False, "includeBody": False, "includeLocation": False}

records = [
    {
        "schemaVersion": 1,
        "id": "0f3c2a84-1b7e-4c1d-9a51-4b1e7d9c0a01",
        "kind": "event",
        "title": "Quote \" backslash \\ tab\t 会议 🎉 \u2028 del\u007f end",
        "body": "line one\r\nline two\b\f\u0001\u001f é",
        "status": "active",
        "priority": "high",
        "tags": ["工作", "naïve"],
        "links": ["https://example.com/a?b=c&d=é"],
        "schedule": {"kind": "timed", "start": "2026-03-01T09:00:00Z", "end": "2026-03-01T10:30:00Z", "timeZone": "Asia/Shanghai"},
        "recurrence": None,
        "location": "Salle </script> 1",
        "google": {"enabled": True, "includeBody": False, "includeLocation": True},
        "reminderMinutes": 15,
        "reminderChannel": "local",
        "deletedAt": None,
        "createdAt": "2026-02-01T08:00:00.123Z",
        "updatedAt": "2026-02-02T08:00:00Z",
    },
    {
        "schemaVersion": 2,
        "id": "0f3c2a84-1b7e-4c1d-9a51-4b1e7d9c0a02",
        "kind": "task",
        "title": "待办",
        "body": "",
        "status": "completed",
        "priority": "normal",
        "tags": [],
        "links": [],
        "schedule": {"kind": "date", "date": "2026-03-02"},
        "recurrence": None,
        "location": "",
        "google": google_off,
        "reminderMinutes": None,
        "reminderChannel": "local",
        "deletedAt": "2026-03-03T00:00:00Z",
        "createdAt": "2026-02-01T08:00:00Z",
        "updatedAt": "2026-02-01T08:00:00Z",
        "experience": {"reminders": None, "related": [], "seriesId": None, "planning": None, "travel": None, "lunar": None, "attachments": []},
    },
    {
        "schemaVersion": 1,
        "id": "0f3c2a84-1b7e-4c1d-9a51-4b1e7d9c0a03",
        "kind": "note",
        "title": "Note",
        "body": "{\"not\": [\"json\"]}",
        "status": "archived",
        "priority": "normal",
        "tags": [],
        "links": [],
        "schedule": {"kind": "none"},
        "recurrence": None,
        "location": "",
        "google": google_off,
        "reminderMinutes": None,
        "reminderChannel": "local",
        "deletedAt": None,
        "createdAt": "2026-02-01T08:00:00Z",
        "updatedAt": "2026-02-01T08:00:00Z",
    },
]

value = {
    "schemaVersion": 3,
    "exportedAt": "2026-12-17T23:38:35.123Z",
    "settings": {
        "uiLocale": "zh-CN",
        "formatLocale": "zh-CN",
        "timeZone": "Asia/Shanghai",
        "calendarDisplay": {"lunar": True, "china": True, "france": False, "chinaWorkdays": True, "franceRegion": "metropole"},
        "hourCycle": "h23",
        "weekStartsOn": 1,
        "holidayRegion": None,
    },
    "records": records,
}

OUT.mkdir(parents=True, exist_ok=True)
(OUT / "backup-input.json").write_text(json.dumps(value, separators=(",", ":")) + "\n", encoding="ascii")
(OUT / "backup-expected.json").write_text(json.dumps(value, indent=2, ensure_ascii=False) + "\n", encoding="utf-8", newline="")
