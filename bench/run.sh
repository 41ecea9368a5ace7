#!/usr/bin/env bash
# Builds the host benchmarks and runs them on demand (they are not part of `make test`), then
# prints one table: the median time of each case over three repetitions run in random order
# (so no case always runs on the heap or disk state another left behind), its throughput where
# it has one (MB = 10^6 bytes), and for every "<case>/store" its ratio to each sibling
# "<case>/<baseline>".
# Arguments: benchmark targets to run (default: storage_bench). The build directory is
# $TESSAVORIN_BUILD_DIR (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/build-benchmarks.sh
targets=("$@")
((${#targets[@]})) || targets=(storage_bench)

build_benchmarks "${targets[@]}"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for target in "${targets[@]}"; do
  executable=$(find "$build_dir/bench" -type f -name "$target" -perm -u+x | head -n 1)
  [[ -n "$executable" ]] || { echo "no executable for $target" >&2; exit 1; }
  echo "running $target ..." >&2
  "$executable" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$results/$target.json" --benchmark_out_format=json >/dev/null
done

node - "$results"/*.json <<'NODE'
const fs = require('fs');
const rows = [];
for (const file of process.argv.slice(2)) {
  for (const b of JSON.parse(fs.readFileSync(file, 'utf8')).benchmarks) {
    if (b.aggregate_name !== 'median') continue;
    const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
    rows.push({
      name: b.run_name.replace(/\/min_time:[0-9.]+$/, ''),
      ms: b.real_time * toMs,
      mbps: b.bytes_per_second ? b.bytes_per_second / 1e6 : null,
    });
  }
}
rows.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
const time = (ms) => (ms >= 1 ? `${ms.toFixed(2)} ms` : `${(ms * 1e3).toFixed(0)} us`);
const lines = [['case', 'time', 'throughput', 'ratio']];
for (const r of rows) {
  let ratio = '';
  if (r.name.endsWith('/store')) {
    const prefix = r.name.slice(0, -'store'.length);
    ratio = rows.filter((o) => o.name.startsWith(prefix) && o !== r)
      .map((o) => `${(r.ms / o.ms).toFixed(2)} vs ${o.name.slice(prefix.length)}`).join(', ');
  }
  lines.push([r.name, time(r.ms), r.mbps === null ? '' : `${r.mbps.toFixed(1)} MB/s`, ratio]);
}
const widths = lines[0].map((_, i) => Math.max(...lines.map((l) => l[i].length)));
for (const l of lines) console.log(l.map((c, i) => (i === 1 || i === 2 ? c.padStart(widths[i]) : c.padEnd(widths[i]))).join('  ').trimEnd());
NODE
