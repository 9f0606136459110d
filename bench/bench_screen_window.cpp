// What showing a screen page in the window adds to the page's end: the page drawn for the
// window and copied to the X server (with a round trip, so that the server's share counts),
// then taken away again, as between the two waits. Beside it, the same page ended with its
// files alone and with files and window, so that the difference reads as a ratio.
//
// Needs an X display: DISPLAY naming one, e.g. a virtual server started with
//   Xvfb :9 -screen 0 1280x1024x24 -noreset &   DISPLAY=:9 build/bench/bench_screen_window
// (-noreset: a server that resets after its last client leaves is slow to take the next).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "pages/page_output.h"
#include "pages/screen_window.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"

namespace {

using namespace kaldor;

// A busy colour-screen page, heavier than any result page: 2,000 contour-like curves of 10 moves
// and 300 numbers.
void draw_busy_page(PlotSession& session) {
  plot_open(session, PlotDevice(99, 99));
  plot_font(session);
  plot_pen(session, 0.5F, 0.5F, PEN_UP_ORIGIN);
  for (std::int32_t curve = 0; curve < 2000; ++curve) {
    const float x = 0.1F + static_cast<float>(curve % 50) * 0.14F;
    const float y = 0.1F + static_cast<float>(curve / 50) * 0.12F;
    plot_pen(session, x, y, PEN_UP);
    for (std::int32_t k = 1; k <= 10; ++k) {
      plot_pen(session, x + 0.01F * static_cast<float>(k), y + 0.004F * static_cast<float>(k % 3),
               PEN_DOWN);
    }
  }
  for (std::int32_t k = 0; k < 300; ++k) {
    plot_number(session, 0.1F + static_cast<float>(k % 15) * 0.45F,
                0.2F + static_cast<float>(k / 15) * 0.24F, 0.07F, static_cast<float>(k) * 12.5F,
                0.0F, 1);
  }
  plot_pen(session, 0.0F, 0.0F, PEN_END_PLOT);
}

// The isotherms of the demo's warm body at the start of its run.
void draw_isotherm_page(PlotSession& session) {
  static const std::unique_ptr<ModelState> model = bench::example_model("body.dat");
  plot_temperature_contours(session, model->fields.temperature, 0.0F, model->section, 100.0F,
                            PlotDevice(99, 99), model->anomaly);
}

void show_pages(benchmark::State& state, void (*draw)(PlotSession&)) {
  std::unique_ptr<ScreenWindow> window = ScreenWindow::connect();
  if (window == nullptr) {
    state.SkipWithError("no X display answers (set DISPLAY, e.g. to a running Xvfb)");
    return;
  }
  bench::SilentConsole console;
  PageOutput output;
  PlotSession session(output);
  PlotOutputOptions recording;
  recording.console = &console;
  recording.stem = "bench";
  recording.write_files = false;
  output.configure(recording);
  draw(session);
  const std::vector<Stroke> vectors = session.last_device_vectors();
  for (auto _ : state) {
    window->show(vectors, drawable_area(DEVICE_COLOUR_SCREEN));
    window->clear();
  }
  state.counters["device_vectors"] = static_cast<double>(vectors.size());
}
void BM_ShowIsothermPageInWindow(benchmark::State& state) {
  show_pages(state, draw_isotherm_page);
}
void BM_ShowBusyPageInWindow(benchmark::State& state) {
  show_pages(state, draw_busy_page);
}
BENCHMARK(BM_ShowIsothermPageInWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowBusyPageInWindow)->Unit(benchmark::kMillisecond);

void end_pages(benchmark::State& state, bool show_window) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("kaldor_bench_window_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  bench::SilentConsole console;
  PageOutput output;
  PlotSession session(output);
  PlotOutputOptions options;
  options.console = &console;
  options.folder = folder;
  options.stem = "bench";
  options.show_window = show_window;
  output.configure(options);
  for (auto _ : state) draw_isotherm_page(session);
  std::filesystem::remove_all(folder);
}

void BM_EndPageFiles(benchmark::State& state) {
  end_pages(state, false);
}
void BM_EndPageFilesAndWindow(benchmark::State& state) {
  const std::unique_ptr<ScreenWindow> probe = ScreenWindow::connect();
  if (probe == nullptr) {
    state.SkipWithError("no X display answers (set DISPLAY, e.g. to a running Xvfb)");
    return;
  }
  end_pages(state, true);
}
BENCHMARK(BM_EndPageFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndPageFilesAndWindow)->Unit(benchmark::kMillisecond);

}  // namespace
