#!/usr/bin/env bash
# The reminder delivery agent on demand (not part of `make test`): due time to Notify at a fake
# notification server over 100 reminders (median and maximum), and the waiting agent's resident
# memory, on a session bus of its own. The build directory is $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TESSAVORIN_BUILD_DIR:-build}
if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake -S . -B "$build_dir" -DTESSAVORIN_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" --target reminder_agent_bench -j"$(nproc)" >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
dbus-run-session -- "$build_dir/bench/reminder_agent/reminder_agent_bench"
