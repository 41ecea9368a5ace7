#!/usr/bin/env bash
# Configures and builds the host (and with it the page) into build/. A new build folder is
# configured with $TESSAVORIN_BUILD_TYPE (default RelWithDebInfo; "Dev" builds quickly).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVORIN_BUILD_DIR:-build}
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${TESSAVORIN_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)"
