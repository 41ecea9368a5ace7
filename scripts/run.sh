#!/usr/bin/env bash
# Opens the program's window; needs a graphical display.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "make run: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run -a make run" >&2
  exit 1
fi
exec "${TESSAVORIN_BUILD_DIR:-build}/tessavorin" "$@"
