#!/usr/bin/env bash
# Builds and runs the session command benchmark with a private, unlocked keyring
# (gnome-keyring-daemon on its own session bus in a temporary HOME). Arguments go to the
# benchmark (for instance --benchmark_repetitions=3). The build directory is
# $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVORIN_BUILD_DIR:-build}
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake -S . -B "$build_dir" -DTESSAVORIN_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" --target session_bench command-harness -j"$(nproc)" >/dev/null
tests/keyring/run-keyring.sh run "$(pwd)/$build_dir/bench/session/session_bench" "$@"
