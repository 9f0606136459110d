// Time of one contour_plot call on a convecting-looking 31 x 31 temperature field: nine
// isotherms, every second one labelled, as the isotherm page draws them. Pages are recorded
// only (no files); each iteration opens and ends its own page so the record stays small, and
// a second case times the empty page alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <vector>

#include "bench_support.h"
#include "contouring/contour.h"
#include "pages/page_output.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"

namespace {

constexpr std::int32_t NODES = 31;
const kaldor::PlotDevice SCREEN(99, 99);

// 0 degrees at the top row (j = 31) to 1000 at the bottom (j = 1), with a hot plume rising
// in the middle and a cell on either side.
std::vector<float> plume_field() {
  std::vector<float> values;
  for (std::int32_t j = 1; j <= NODES; ++j) {
    for (std::int32_t i = 1; i <= NODES; ++i) {
      const float depth = static_cast<float>(NODES - j) / 30.0F;
      const float x = static_cast<float>(i - 1) / 30.0F;
      const float rise = std::exp(-40.0F * (x - 0.5F) * (x - 0.5F));
      values.push_back(1000.0F * depth + (350.0F * rise + 60.0F * std::sin(6.2831853F * x)) *
                                             std::sin(3.1415927F * depth) * (1.0F - depth));
    }
  }
  return values;
}

// A session whose pages are recorded only.
struct QuietOutput {
  QuietOutput() {
    kaldor::PlotOutputOptions options;
    options.console = &console;
    options.write_files = false;
    output.configure(options);
  }
  kaldor::bench::SilentConsole console;
  kaldor::PageOutput output;
  kaldor::PlotSession session{output};
};

void contour_page(benchmark::State& state) {
  QuietOutput quiet;
  const std::vector<float> field = plume_field();
  const kaldor::ContourGridView grid{field, NODES, NODES, NODES, 0.0F, 0.0F, 6.0F, 4.0F};
  kaldor::ContourLevels levels;
  kaldor::contour_levels(grid, 100.0F, levels);
  for (std::int32_t k = 1; k <= kaldor::MAX_LEVELS; ++k) levels.styles(k) = k % 2 == 0 ? -1 : -2;
  levels.pens.fill(101);

  for (auto _ : state) {
    kaldor::plot_open(quiet.session, SCREEN);
    kaldor::contour_plot(quiet.session, grid, levels, 0.1F);
    kaldor::plot_pen(quiet.session, 0.0F, 0.0F, kaldor::PEN_END_PLOT);
    benchmark::DoNotOptimize(quiet.session.last_page().strokes.data());
  }
  state.counters["levels"] = static_cast<double>(levels.count);
  state.counters["strokes"] = static_cast<double>(quiet.session.last_page().strokes.size());
  state.counters["labels"] = static_cast<double>(quiet.session.last_page().texts.size());
}
BENCHMARK(contour_page)->Unit(benchmark::kMicrosecond);

void empty_page(benchmark::State& state) {
  QuietOutput quiet;
  for (auto _ : state) {
    kaldor::plot_open(quiet.session, SCREEN);
    kaldor::plot_pen(quiet.session, 0.0F, 0.0F, kaldor::PEN_END_PLOT);
    benchmark::DoNotOptimize(quiet.session.last_page().strokes.data());
  }
}
BENCHMARK(empty_page)->Unit(benchmark::kMicrosecond);

}  // namespace
