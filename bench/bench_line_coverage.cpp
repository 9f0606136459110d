// Cost of the screen pages' own line drawing, per line, on a screen page's image (1650 x
// 1200 pixels, a 2-pixel pen): short moves as contours and letters are made of, and long
// lines as frames and axes are. The page-end benchmarks show its share of a whole page.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "raster/line_coverage.h"

namespace {

struct Line {
  float x0, y0, x1, y1;
};

// 100 closed curves of 50 moves each, about 4 pixels a move.
std::vector<Line> short_moves() {
  std::vector<Line> lines;
  for (std::int32_t curve = 0; curve < 100; ++curve) {
    const double cx = 120.0 + (curve % 10) * 140.0;
    const double cy = 100.0 + (curve / 10) * 100.0;
    const double r = 30.0 + 2.0 * (curve % 7);
    for (std::int32_t k = 0; k < 50; ++k) {
      const double a0 = k * 2.0 * 3.14159265358979323846 / 50.0;
      const double a1 = (k + 1) * 2.0 * 3.14159265358979323846 / 50.0;
      lines.push_back({static_cast<float>(cx + r * std::cos(a0)),
                       static_cast<float>(cy + r * 0.8 * std::sin(a0)),
                       static_cast<float>(cx + r * std::cos(a1)),
                       static_cast<float>(cy + r * 0.8 * std::sin(a1))});
    }
  }
  return lines;
}

// 100 lines across the page at angles from level to upright.
std::vector<Line> long_lines() {
  std::vector<Line> lines;
  for (std::int32_t k = 0; k < 100; ++k) {
    const double a = k * 0.5 * 3.14159265358979323846 / 99.0;
    lines.push_back({100.5F, 1100.5F, static_cast<float>(100.5 + 1000.0 * std::cos(a)),
                     static_cast<float>(1100.5 - 1000.0 * std::sin(a))});
  }
  return lines;
}

void draw_lines(benchmark::State& state, const std::vector<Line>& lines) {
  kaldor::LineCoverage canvas(2.0F);
  for (auto _ : state) {
    canvas.clear(1650, 1200);
    for (const Line& l : lines) canvas.draw_line(l.x0, l.y0, l.x1, l.y1);
    benchmark::DoNotOptimize(canvas.data());
  }
  state.counters["line"] = benchmark::Counter(
      static_cast<double>(lines.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShortMoves(benchmark::State& state) {
  draw_lines(state, short_moves());
}
BENCHMARK(BM_ShortMoves)->Unit(benchmark::kMicrosecond);

void BM_LongLines(benchmark::State& state) {
  draw_lines(state, long_lines());
}
BENCHMARK(BM_LongLines)->Unit(benchmark::kMicrosecond);

}  // namespace
