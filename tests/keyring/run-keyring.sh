#!/usr/bin/env bash
# Runs one keyring scenario of keyring_tests: each step in a bus session of its own
# (dbus-run-session) with gnome-keyring-daemon unlocked from a test password, all in a
# temporary HOME that is removed afterwards.
# Usage: run-keyring.sh SCENARIO KEYRING_TESTS   (SCENARIO: unlocked, persistence, locked,
# no-service), or run-keyring.sh run PROGRAM [ARG...] to run any program with an unlocked keyring.
set -euo pipefail
scenario=$1
tests=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/tessavorin-keyring-XXXXXX)
trap 'rm -rf "$root"' EXIT

export HOME="$root/home" XDG_DATA_HOME="$root/home/.local/share" XDG_CONFIG_HOME="$root/home/.config" \
  XDG_CACHE_HOME="$root/home/.cache" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
mkdir -p "$HOME"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

step=0
# step PASSWORD COMMAND...: one bus session whose keyring is unlocked with PASSWORD (the first
# step creates the keyring with it), running COMMAND.
step() {
  step=$((step + 1))
  local runtime="$root/run-$step"
  mkdir -m 700 "$runtime"
  local password=$1
  shift
  XDG_RUNTIME_DIR="$runtime" PASSWORD="$password" dbus-run-session -- bash -c '
    set -euo pipefail
    # Exits 0 whether or not the password unlocked the keyring; the tests check the state.
    printf "%s" "$PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    gnome-keyring-daemon --start --components=secrets >/dev/null 2>&1
    exec "$@"
  ' step "$@"
}

# phase PASSWORD FILTER: a step running the keyring tests of FILTER.
phase() { step "$1" "$tests" --gtest_filter="$2" --gtest_brief=1; }

case "$scenario" in
  unlocked)
    phase test-password 'Unlocked.*'
    ;;
  persistence)
    phase test-password 'PersistWrite.*'
    phase test-password 'PersistRead.*'
    ;;
  locked)
    phase test-password 'PersistWrite.*'
    phase wrong-password 'Locked.*'
    phase test-password 'StillStored.*'
    ;;
  run)
    step test-password "$tests" "$@"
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
