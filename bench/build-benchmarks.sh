#!/usr/bin/env bash
# Sourced by the bench/run*.sh scripts: `build_benchmarks TARGET...` builds benchmark targets
# in $build_dir ($TESSAVORIN_BUILD_DIR, default build; a new folder is configured as Release).
build_dir=${TESSAVORIN_BUILD_DIR:-build}

build_benchmarks() {
  if [[ ! -f "$build_dir/CMakeCache.txt" ]]; then
    cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake -S . -B "$build_dir" -DTESSAVORIN_BENCHMARKS=ON >/dev/null
  cmake --build "$build_dir" --target "$@" -j"$(nproc)" >/dev/null
}
