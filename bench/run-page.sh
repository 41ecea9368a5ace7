#!/usr/bin/env bash
# Runs the page benchmarks under bench/page (Vitest bench) on demand; not part of `make test`.
# Optional argument: a file-name filter, e.g. `bench/run-page.sh quickCapture`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/web"
# The page ships React's production build (and its production JSX runtime); measure that one.
export NODE_ENV=production
# The expansion benchmark compares with the rrule package of the page's development dependencies.
export TESSAVORIN_BENCH_RRULE=${TESSAVORIN_BENCH_RRULE:-$root/web/node_modules/rrule/dist/esm/index.js}
exec npx vitest bench --run --root "$root/bench/page" "$@"
