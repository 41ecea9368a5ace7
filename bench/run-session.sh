#!/usr/bin/env bash
# Builds and runs the session command benchmark with a private, unlocked keyring
# (gnome-keyring-daemon on its own session bus in a temporary HOME). Arguments go to the
# benchmark (for instance --benchmark_repetitions=3). The build directory is
# $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/build-benchmarks.sh
build_benchmarks session_bench command-harness
tests/keyring/run-keyring.sh run "$(pwd)/$build_dir/bench/session/session_bench" "$@"
