// Ending a screen page: about 5,000 pen vectors (contour-like polylines) and 200 text items,
// written as PNG and SVG into a temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "pages/page_output.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"

namespace {

using namespace kaldor;

// Draws one whole page, from open to PEN_END_PLOT, so each benchmark iteration both records the
// page and ends it.
void draw_busy_page(PlotSession& session) {
  plot_open(session, PlotDevice(99, 99));
  plot_font(session);
  plot_pen(session, 1.0F, 1.0F, PEN_UP_ORIGIN);
  // 100 closed curves of 50 short moves each: 5,000 vectors.
  for (std::int32_t curve = 0; curve < 100; ++curve) {
    // Curve centres lie on a 10 by 10 grid; curve 23, for example, has cx = 0.6 + 3 * 0.6 = 2.4,
    // cy = 0.4 + 2 * 0.42 = 1.24 and r = 0.17.
    const double cx = 0.6 + (curve % 10) * 0.6;
    const double cy = 0.4 + (curve / 10) * 0.42;
    const double r = 0.15 + 0.01 * (curve % 7);
    // The pen is lifted to the angle-0 point, and k = 50 brings it back there at 2π, which closes
    // the curve.
    plot_pen(session, static_cast<float>(cx + r), static_cast<float>(cy), PEN_UP);
    for (std::int32_t k = 1; k <= 50; ++k) {
      const double a = k * 2.0 * 3.14159265358979323846 / 50.0;
      plot_pen(session, static_cast<float>(cx + r * std::cos(a)),
               static_cast<float>(cy + r * 0.8 * std::sin(a)), PEN_DOWN);
    }
  }
  // 200 labels: contour values and a few words.
  for (std::int32_t k = 0; k < 200; ++k) {
    // Labels sit on 20 columns and 10 rows; k = 45 lands at x = 1.7, y = 1.0.
    const float x = 0.1F + static_cast<float>(k % 20) * 0.32F;
    const float y = 0.1F + static_cast<float>(k / 20) * 0.45F;
    // Every fourth label is "TEMP"; the others show k * 12.5, e.g. 37.5 for k = 3.
    if (k % 4 == 0) {
      plot_text(session, x, y, 0.07F, "TEMP", 0.0F, 4);
    } else {
      plot_number(session, x, y, 0.07F, static_cast<float>(k) * 12.5F, 0.0F, 1);
    }
  }
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

void BM_EndScreenPage(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kaldor_bench_plotting_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  kaldor::bench::SilentConsole console;
  PageOutput output;
  PlotSession session(output);
  PlotOutputOptions options;
  options.console = &console;
  options.folder = folder;
  options.stem = "bench";
  output.configure(options);
  std::size_t vectors = 0;
  for (auto _ : state) {
    draw_busy_page(session);
    // Only the last page's vector count survives to the counter.
    vectors = session.last_device_vectors().size();
  }
  state.counters["device_vectors"] = static_cast<double>(vectors);
  state.counters["text_items"] = static_cast<double>(session.last_page().texts.size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EndScreenPage)->Unit(benchmark::kMillisecond);

}  // namespace
