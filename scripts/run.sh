#!/usr/bin/env bash
# Opens the program's window; needs a graphical display.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "make run: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open." >&2
  echo "Run it from a desktop session, or under a virtual display: xvfb-run -a make run" >&2
  exit 1
fi
program="${TESSAVORIN_BUILD_DIR:-build}/tessavorin"
# As an installer would: the notification identity lets reminders reach the user. Registering
# again is harmless; when another copy of the program owns the identity, it stays with it.
if ! "$program" --register-notifications; then
  echo "make run: another copy of Tessavorin owns the reminder identity, so this build's reminders stay unavailable" >&2
  echo "(that copy removes it with --unregister-notifications)." >&2
fi
exec "$program" "$@"
