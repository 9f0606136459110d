// Speed of the results file: an interval block written, a 100-interval file read as plot mode
// and kaldor-export read it (the model header, the interval count, every block), and the
// fixed-decimal writing of one value against C's "%.*f", which it must match character for
// character: BM_FixedDecimalAgainstPrintf first compares the two on 4 million random values
// (random bit patterns and the results file's own ranges, in its 9.1, 9.2 and 9.4 fields)
// and stops with an error at the first difference.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "formats/fixed_decimal.h"
#include "formats/model_header.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "solver/coupled_solver.h"

namespace {

using kaldor::bench::thread_cpu_seconds;

// The field as "%.*f" writes it, with the field rules of append_fixed_real.
std::string printf_field(float value, std::int32_t width, std::int32_t decimals) {
  const std::string stars(static_cast<std::size_t>(width), '*');
  if (!std::isfinite(value)) return stars;
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals),
                                   static_cast<double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return stars;
  std::string text(buffer, static_cast<std::size_t>(length));
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (text.size() > static_cast<std::size_t>(width)) {
    if (text.rfind("0.", 0) == 0) {
      text.erase(0, 1);
    } else if (text.rfind("-0.", 0) == 0) {
      text.erase(1, 1);
    }
  }
  if (text.size() > static_cast<std::size_t>(width)) return stars;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The values compared and timed: random bit patterns, temperatures and stream-function values.
std::vector<float> random_values(std::size_t count) {
  std::mt19937 random(25);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> temperature(-50.0F, 1200.0F);
  std::uniform_real_distribution<float> stream(-2.0F, 2.0F);
  std::vector<float> values(count);
  for (std::size_t k = 0; k < count; ++k) {
    switch (k % 3) {
      case 0:
        values[k] = std::bit_cast<float>(bits(random));
        break;
      case 1:
        values[k] = temperature(random);
        break;
      default:
        values[k] = stream(random);
        break;
    }
  }
  return values;
}

constexpr std::int32_t FIELD_DECIMALS[] = {1, 2, 4};

void BM_FixedDecimalAgainstPrintf(benchmark::State& state) {
  // 1. The check: every value in each of the results file's fields.
  const std::vector<float> values = random_values(4000000);
  std::string ours;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::int32_t decimals = FIELD_DECIMALS[k % 3 == 0 ? (k / 3) % 3 : k % 3];
    ours.clear();
    kaldor::append_fixed_real(ours, values[k], 9, decimals);
    const std::string theirs = printf_field(values[k], 9, decimals);
    if (ours != theirs || kaldor::fixed_real_fits(values[k], 9, decimals) != (theirs[0] != '*')) {
      state.SkipWithError(("\"" + ours + "\" where printf gives \"" + theirs + "\"").c_str());
      return;
    }
  }
  // 2. The time of one value, ours and printf's, in turn.
  const std::size_t timed = 100000;
  double ours_seconds = 0.0;
  double printf_seconds = 0.0;
  for (auto _ : state) {
    double start = thread_cpu_seconds();
    for (std::size_t k = 0; k < timed; ++k) {
      ours.clear();
      kaldor::append_fixed_real(ours, values[k], 9, 2);
      benchmark::DoNotOptimize(ours.data());
    }
    ours_seconds += thread_cpu_seconds() - start;
    start = thread_cpu_seconds();
    for (std::size_t k = 0; k < timed; ++k) {
      benchmark::DoNotOptimize(printf_field(values[k], 9, 2).data());
    }
    printf_seconds += thread_cpu_seconds() - start;
  }
  const double per_value = 1e9 / static_cast<double>(timed * state.iterations());
  state.counters["checked"] = static_cast<double>(values.size());
  state.counters["ours_ns"] = ours_seconds * per_value;
  state.counters["printf_ns"] = printf_seconds * per_value;
}
BENCHMARK(BM_FixedDecimalAgainstPrintf)->Unit(benchmark::kMillisecond);

// The demo model's fields after its initial flow solve, and its header.
struct Demo {
  kaldor::ModelHeader header;
  std::unique_ptr<kaldor::ModelState> model = kaldor::bench::example_model("body.dat");
  Demo() {
    auto read = std::make_unique<kaldor::ModelState>();
    header = kaldor::load_model_file(std::string(KALDOR_SOURCE_DIR) + "/examples/body.dat", *read);
    kaldor::CoupledSolver().start(*model);
  }
};

void BM_WriteIntervalBlock(benchmark::State& state) {
  const Demo demo;
  std::ostringstream out;
  for (auto _ : state) {
    out.str({});
    kaldor::write_interval_block(out, 5000.0F, demo.model->fields);
    benchmark::DoNotOptimize(out);
  }
  state.counters["interval"] = benchmark::Counter(
      1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WriteIntervalBlock)->Unit(benchmark::kMicrosecond);

// A results file of 100 intervals read through, as plot mode and kaldor-export read it.
void BM_Read100Intervals(benchmark::State& state) {
  const Demo demo;
  std::ostringstream written;
  kaldor::write_model_header(written, demo.header);
  kaldor::write_interval_count(written, 100);
  for (int k = 1; k <= 100; ++k) {
    kaldor::write_interval_block(written, 200.0F * static_cast<float>(k), demo.model->fields);
  }
  const std::string text = written.str();
  for (auto _ : state) {
    std::istringstream in(text);
    kaldor::LineReader reader(in, "body.res");
    auto model = std::make_unique<kaldor::ModelState>();
    kaldor::load_model_header(reader, *model);
    const std::int32_t count = kaldor::read_interval_count(reader);
    for (std::int32_t k = 1; k <= count; ++k) {
      benchmark::DoNotOptimize(kaldor::read_interval_block(reader, k));
    }
  }
  state.counters["interval"] = benchmark::Counter(
      100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Read100Intervals)->Unit(benchmark::kMillisecond);

}  // namespace
