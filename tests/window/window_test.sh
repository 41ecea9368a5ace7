#!/usr/bin/env bash
# The real program in a window on the test's display, one case per run:
#   window_test.sh CASE TESSAVORIN XWIN
# Each case runs with a home of its own; run it under dbus-run-session so that the single
# instance is that of this case alone.
set -uo pipefail
case_name=$1 program=$2 xwin=$3
home=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config
export WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 GTK_USE_PORTAL=0
data_dir=$XDG_DATA_HOME/com.tessavorin.app

fail() { echo "FAIL: $*" >&2; exit 1; }

wait_for_window() {  # PID; prints the id of its window
  for _ in $(seq 1 150); do
    if id=$("$xwin" find Tessavorin "$1" 2>/dev/null); then echo "$id"; return 0; fi
    sleep 0.1
  done
  return 1
}

start_first() {
  "$program" "$@" >"$home/first.log" 2>&1 &
  first=$!
  window=$(wait_for_window "$first") || fail "no window appeared (args: $*): $(cat "$home/first.log")"
}

close_first() {
  # A close request that reaches the window before GTK handles them is dropped, as a click
  # on a window still being mapped would be: ask again every two seconds.
  for attempt in $(seq 1 300); do
    ((attempt % 20 == 1)) && "$xwin" close "$window"
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$first" 2>/dev/null; then
    kill -9 "$first"
    fail "the program did not end within 30 s of its window closing: $(cat "$home/first.log")"
  fi
  wait "$first"
  local code=$?
  [[ $code -eq 0 ]] || fail "closing the window ended the program with $code"
}

case $case_name in
  start-show-close)
    start_first
    read -r width height min_width min_height < <("$xwin" geometry "$window")
    [[ "$width $height" == "1280 820" ]] || fail "window is ${width}x${height}, not 1280x820"
    [[ "$min_width $min_height" == "360 580" ]] || fail "minimum size is ${min_width}x${min_height}, not 360x580"
    icons=$("$xwin" icons "$window")
    [[ "$icons" == *"48x48"* && "$icons" == *"256x256"* ]] || fail "the window has no icon of its own: '$icons'"
    [[ -d "$data_dir" ]] || fail "the data directory was not created"
    [[ ! -e "$data_dir/windows-reminders.sqlite3" ]] || fail "the reminder database was created at start"
    colours=0
    for _ in $(seq 1 50); do
      colours=$("$xwin" capture "$window" "$home/window.png") || fail "capture failed"
      ((colours > 20)) && break
      sleep 0.2
    done
    ((colours > 20)) || fail "the window looks blank ($colours colours)"
    close_first
    ;;
  second-instance)
    start_first
    "$program" >"$home/second.log" 2>&1
    code=$?
    [[ $code -eq 0 ]] || fail "a second start ended with $code"
    "$program" --reminder-url "tessavorin-reminder://x" >/dev/null 2>&1 || fail "a second start with a URL failed"
    kill -0 "$first" 2>/dev/null || fail "the first instance ended"
    [[ $("$xwin" find Tessavorin "$first") == "$window" ]] || fail "the first window is gone"
    close_first
    ;;
  registration-exits)
    # No window: the identity is written and removed, and the outcome is the exit code.
    entry=$XDG_DATA_HOME/applications/com.tessavorin.app.desktop
    registry=$data_dir/windows-api/registry-hkcu.json
    for round in 1 2; do
      timeout 10 "$program" --register-notifications >"$home/out.log" 2>&1
      code=$?
      [[ $code -eq 0 ]] || fail "registration $round ended with $code"
      [[ ! -s "$home/out.log" ]] || fail "registration printed something"
      [[ -f "$entry" && -f "$registry" ]] || fail "registration $round did not write the desktop entry and the registry"
      grep -qF "X-Tessavorin-AppUserModelID=com.tessavorin.app" "$entry" || fail "the desktop entry lacks the application id"
      grep -qF "$(readlink -f "$program")" "$registry" || fail "the registry does not name the program"
    done
    cp "$entry" "$home/entry.saved"
    # An entry of another existing program is refused, and nothing changes.
    sed -i "s|^Exec=.*|Exec=\"/bin/true\"|" "$entry"
    cp "$entry" "$home/entry.other"
    cp "$registry" "$home/registry.saved"
    timeout 10 "$program" --register-notifications >/dev/null 2>&1
    [[ $? -eq 1 ]] || fail "registration over another program's entry did not end with 1"
    cmp -s "$entry" "$home/entry.other" && cmp -s "$registry" "$home/registry.saved" || fail "a refused registration changed entries"
    cp "$home/entry.saved" "$entry"
    for round in 1 2; do
      timeout 10 "$program" --unregister-notifications >"$home/out.log" 2>&1
      code=$?
      [[ $code -eq 0 ]] || fail "removal $round ended with $code"
      [[ ! -s "$home/out.log" ]] || fail "removal printed something"
      [[ ! -e "$entry" ]] || fail "removal $round left the desktop entry"
      ! grep -q "tessavorin-reminder" "$registry" || fail "removal $round left the protocol keys"
    done
    ;;
  registration-variants-start)
    for args in "--register-notifications extra" "--REGISTER-NOTIFICATIONS" "-register-notifications" \
                "--register-notifications=1" "--reminder-url" "--reminder-url a b"; do
      # shellcheck disable=SC2086
      start_first $args
      close_first
    done
    ;;
  setup-fails)
    mkdir -p "$home"
    : >"$home/data"  # the data directory's parent is a file: the directory cannot be created
    timeout 30 "$program" >"$home/out.log" 2>&1
    code=$?
    [[ $code -eq 101 ]] || fail "a failed setup ended with $code, not 101"
    grep -q STORAGE_IO "$home/out.log" || fail "a failed setup did not say STORAGE_IO: $(cat "$home/out.log")"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "ok $case_name"
