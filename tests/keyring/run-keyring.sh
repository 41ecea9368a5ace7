#!/usr/bin/env bash
# Runs one keyring scenario of keyring_tests: each step in a bus session of its own
# (dbus-run-session) with gnome-keyring-daemon unlocked from a test password, all in a
# temporary HOME that is removed afterwards.
# Usage: run-keyring.sh SCENARIO KEYRING_TESTS   (SCENARIO: unlocked, persistence, locked,
# no-service)
set -euo pipefail
scenario=$1
tests=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/tessavorin-keyring-XXXXXX)
trap 'rm -rf "$root"' EXIT

export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" XDG_CONFIG_HOME="$root/home/.config" \
  XDG_CACHE_HOME="$root/home/.cache" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

step=0
# step PASSWORD FILTER: one bus session whose keyring is unlocked with PASSWORD (the first step
# creates the keyring with it), running the tests of FILTER.
step() {
  step=$((step + 1))
  local runtime="$root/run-$step"
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR="$runtime" PASSWORD="$1" FILTER="$2" TESTS="$tests" dbus-run-session -- bash -c '
    set -euo pipefail
    # Exits 0 whether or not the password unlocked the keyring; the tests check the state.
    printf "%s" "$PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
    "$TESTS" --gtest_filter="$FILTER" --gtest_brief=1
  '
}

case "$scenario" in
  unlocked)
    step test-password 'Unlocked.*'
    ;;
  persistence)
    step test-password 'PersistWrite.*'
    step test-password 'PersistRead.*'
    ;;
  locked)
    step test-password 'PersistWrite.*'
    step wrong-password 'Locked.*'
    step test-password 'StillStored.*'
    ;;
  no-service)
    XDG_RUNTIME_DIR="$root" dbus-run-session --config-file="$here/no-secret-service.conf" -- \
      "$tests" --gtest_filter='NoService.*' --gtest_brief=1
    ;;
  *)
    echo "unknown scenario: $scenario" >&2
    exit 2
    ;;
esac
