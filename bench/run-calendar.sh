#!/usr/bin/env bash
# Runs the calendar view benchmark in Debian's Chromium on demand; not part of `make test`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/web"
exec node "$root/bench/calendar/calendarView.mjs"
