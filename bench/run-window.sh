#!/usr/bin/env bash
# The page's start on demand (not part of `make test`): first paint of the shell in the real
# window against a blank page of the same scheme (under a virtual display), and the gzip sizes
# of the entry document's initial script and stylesheet.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/build-benchmarks.sh
build_benchmarks window_start_bench
export WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11
# Each start is a process of its own, as a real start is; shell and blank rounds alternate.
rounds=${1:-7}
shell_ms=() blank_ms=()
for _ in $(seq 1 "$rounds"); do
  for kind in shell blank; do
    ms=$(xvfb-run -a dbus-run-session -- "$build_dir/bench/window_start/window_start_bench" "$build_dir/web-dist" "$kind" 2>/dev/null | tail -n 1)
    if [[ $kind == shell ]]; then shell_ms+=("$ms"); else blank_ms+=("$ms"); fi
  done
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
shell=$(median "${shell_ms[@]}") blank=$(median "${blank_ms[@]}")
printf 'shell first paint  %8.1f ms (median of %d)\n' "$shell" "$rounds"
printf 'blank first paint  %8.1f ms (median of %d)\n' "$blank" "$rounds"
awk -v s="$shell" -v b="$blank" 'BEGIN { printf "ratio              %8.2f (goal <= 1.3)\n", s / b }'
node - "$build_dir/web-dist" <<'JS'
const { readFileSync } = require('node:fs');
const { join } = require('node:path');
const { gzipSync } = require('node:zlib');
const dist = process.argv[2];
const html = readFileSync(join(dist, 'index.html'), 'utf8');
for (const [, kind, path] of html.matchAll(/<(script|link)[^>]*(?:src|href)="\.\/(assets\/[^"]+)"/g)) {
  const bytes = readFileSync(join(dist, path));
  console.log(`${kind === 'script' ? 'initial script' : 'stylesheet    '}  ${path}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} gzip`);
}
JS
