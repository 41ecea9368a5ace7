// Canonical JSON and its SHA-256 over a value of about 1 MB (a thousand record values).
#include <benchmark/benchmark.h>

#include "bench_fixture.h"
#include "canonical/canonical_json.h"
#include "canonical/canonical_sha256.h"
#include "json/parse.h"

namespace tessavorin::bench {
namespace {

// Built on the first call, before a timing loop is entered, and shared by the three benchmarks.
// The keys run from r0 to r999, each with its own record value.
const nlohmann::json& one_megabyte_value() {
  static const nlohmann::json value = [] {
    nlohmann::json records = nlohmann::json::object();
    for (int i = 0; i < 1000; ++i) records["r" + std::to_string(i)] = record_value(i);
    return records;
  }();
  return value;
}

// Serializes the whole value on each call, so the benchmarks call it after their timing loop. It
// counts canonical bytes, not the size in memory.
std::int64_t canonical_size() { return static_cast<std::int64_t>(canonical::canonical_json_string(one_megabyte_value(), canonical::kNoCap)->size()); }

void canonical_write_1mb(benchmark::State& state) {
  const nlohmann::json& value = one_megabyte_value();
  std::string buffer;
  for (auto _ : state) {
    // Clearing one buffer rather than making a new one keeps its storage in practice, so later
    // rounds measure the writing with little allocation.
    buffer.clear();
    if (!canonical::write_canonical_json(value, 0, canonical::kNoCap, buffer)) std::abort();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(state.iterations() * canonical_size());
}

void canonical_sha256_1mb(benchmark::State& state) {
  const nlohmann::json& value = one_megabyte_value();
  for (auto _ : state) {
    auto hash = canonical::canonical_sha256_hex(value);
    benchmark::DoNotOptimize(hash);
  }
  state.SetBytesProcessed(state.iterations() * canonical_size());
}

void strict_parse_1mb(benchmark::State& state) {
  // The input is made once, outside the loop, from the value the other two benchmarks use, so the
  // three rates count the same bytes.
  const std::string text = *canonical::canonical_json_string(one_megabyte_value(), canonical::kNoCap);
  for (auto _ : state) {
    auto parsed = json::parse_json(text, 128);
    if (!parsed) std::abort();
    benchmark::DoNotOptimize(parsed);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(canonical_write_1mb)->Unit(benchmark::kMillisecond);
BENCHMARK(canonical_sha256_1mb)->Unit(benchmark::kMillisecond);
BENCHMARK(strict_parse_1mb)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessavorin::bench
