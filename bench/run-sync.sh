#!/usr/bin/env bash
# Builds and runs the sync service benchmark (sign-in and renewal at 1, 50 and 200 concurrent
# clients over HTTPS on loopback) on SQLite and then on a throwaway PostgreSQL cluster. The
# build directory is $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/build-benchmarks.sh
build_benchmarks sync_service_bench
for backend in sqlite postgresql; do
  tests/sync_service/run_service_tests.sh "$backend" "$(pwd)/$build_dir/bench/sync_service/sync_service_bench"
done
