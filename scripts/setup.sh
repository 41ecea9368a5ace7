#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, run and test Tessavorin. Idempotent:
# apt-get runs only for missing packages, npm ci only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libx11-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libsodium-dev libbrotli-dev brotli
  libicu-dev libexpat1-dev libsecret-1-dev libcurl4-openssl-dev
  libmicrohttpd-dev libpq-dev postgresql
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nodejs npm
  xvfb xauth dbus dbus-x11 openssl chromium fonts-noto-cjk
  gnome-keyring libsecret-tools
  cmark python3 python3-icalendar python3-recurring-ical-events
  python3-gi gir1.2-atspi-2.0 at-spi2-core
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
# A machine that already has Node.js from elsewhere keeps it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for package in "${missing[@]}"; do
    [[ "$package" == nodejs || "$package" == npm ]] || filtered+=("$package")
  done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

stamp=web/node_modules/.tessavorin-lock
if [[ ! -f "$stamp" ]] || ! cmp -s web/package-lock.json "$stamp"; then
  echo "setup: npm ci"
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
