#!/usr/bin/env bash
# Builds and runs the sync service benchmark (sign-in and renewal at 1, 50 and 200 concurrent
# clients over HTTPS on loopback) on SQLite and then on a throwaway PostgreSQL cluster. The
# build directory is $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVORIN_BUILD_DIR:-build}
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake -S . -B "$build_dir" -DTESSAVORIN_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" --target sync_service_bench -j"$(nproc)" >/dev/null
for backend in sqlite postgresql; do
  tests/sync_service/run_service_tests.sh "$backend" "$(pwd)/$build_dir/bench/sync_service/sync_service_bench"
done
