#!/usr/bin/env bash
# Keystroke to stored draft in the real window over the host's store, with a drafts namespace
# near its 2 MiB limit (on demand, not part of `make test`; under a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/build-benchmarks.sh
build_benchmarks draft_bench
export WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11
xvfb-run -a dbus-run-session -- "$build_dir/bench/drafts/draft_bench" 2>/dev/null
