#!/usr/bin/env bash
# Runs every test: host units and window tests (CTest, under a virtual display), page units
# (Vitest) and browser flows (Vitest + playwright-core in Chromium). Ends with one line
# "N passed, N failed".
# Arguments: the parts to run, any of "host", "page" and "flows" (default: all three).
# FILTER narrows them: a CTest name pattern for host tests ("storage", "^contract\."), a
# file filter for page units and flows; LABEL picks host tests by label (unit, contract, window).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build_dir=${TESSAVORIN_BUILD_DIR:-build}
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

export WEBKIT_DISABLE_COMPOSITING_MODE=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11
passed=0
failed=0
status=0

add_counts() {  # passed failed
  passed=$((passed + $1))
  failed=$((failed + $2))
  if (($2 > 0)); then status=1; fi
}

parts=("$@")
((${#parts[@]})) || parts=(host page flows)
runs() { [[ " ${parts[*]} " == *" $1 "* ]]; }

vitest_counts() {  # report.json
  node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    console.log(r.numPassedTests, r.numFailedTests + (r.numRuntimeErrorTestSuites ?? 0) + (r.success || r.numFailedTests ? 0 : 1));
  ' "$1" 2>/dev/null || echo "0 1"
}

if runs host; then
  echo "== host tests (CTest)"
  (cd "$build_dir" && xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
    ctest --output-on-failure -j"$(nproc)" --timeout 300 ${FILTER:+-R "$FILTER"} ${LABEL:+-L "$LABEL"}) |
    tee "$results/ctest.txt"
  ctest_rc=${PIPESTATUS[0]}
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$results/ctest.txt" | tail -1)
  if [[ -n "$line" ]]; then
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    add_counts $((total - bad)) "$bad"
  else
    add_counts 0 1
  fi
  ((ctest_rc == 0)) || status=1
fi

if runs page; then
  echo "== page type check (tsc)"
  if (cd web && npm run --silent typecheck); then add_counts 1 0; else add_counts 0 1; fi

  echo "== page lint (ESLint)"
  if (cd web && npm run --silent lint); then add_counts 1 0; else add_counts 0 1; fi

  echo "== page units (Vitest)"
  (cd web && npx vitest run ${FILTER:+"$FILTER"} --reporter=default --reporter=json --outputFile.json="$results/unit.json")
  unit_rc=$?
  read -r p f < <(vitest_counts "$results/unit.json")
  add_counts "$p" "$f"
  ((unit_rc == 0)) || status=1
fi

if runs flows; then
  echo "== browser flows (Chromium)"
  (cd web && TESSAVORIN_WEB_DIST="$root/$build_dir/web-dist" \
    npx vitest run ${FILTER:+"$FILTER"} --config vitest.e2e.config.ts --reporter=default --reporter=json --outputFile.json="$results/e2e.json")
  e2e_rc=$?
  read -r p f < <(vitest_counts "$results/e2e.json")
  add_counts "$p" "$f"
  ((e2e_rc == 0)) || status=1
fi

echo "${passed} passed, ${failed} failed"
exit "$status"
