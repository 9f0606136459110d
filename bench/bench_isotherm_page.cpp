// Time of one isotherm page of a convecting-looking section on the colour screen: the page
// laid out and contoured, then ended, which renders it and writes its PNG and SVG files
// (into a temporary folder, removed afterwards). A second case ends the page without files,
// to show how the time divides between drawing and writing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>

#include "bench_support.h"
#include "pages/page_output.h"
#include "plots/result_plots.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"

namespace {

using kaldor::Field;

constexpr float KM = 100000.0F;
const kaldor::PlotDevice SCREEN(99, 99);

// Temperature growing with depth to 1000 degrees, lifted over two rising plumes and pushed
// down between them, as two convection cells leave it.
Field convecting_temperature() {
  constexpr float PI = 3.14159265F;
  Field field;
  for (std::int32_t j = 1; j <= kaldor::GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= kaldor::GRID_NODES; ++i) {
      const float x = static_cast<float>(i - 1) / 30.0F;
      const float z = static_cast<float>(j - 1) / 30.0F;
      field(i, j) = 1000.0F * z + 180.0F * std::cos(2.0F * PI * x) * std::sin(PI * z);
    }
  }
  return field;
}

kaldor::Anomaly zone() {
  kaldor::Anomaly anomaly;
  anomaly.anomaly_kind = kaldor::AnomalyKind::raised_zone;
  anomaly.zone = {10.0F * KM, 5.0F * KM, 0.3F};
  return anomaly;
}

// 60 km wide, 30 km deep.
kaldor::Section section() {
  kaldor::Section section;
  section.section_width = 60.0F * KM;
  section.section_depth = 30.0F * KM;
  section.set_spacings();
  return section;
}

void isotherm_pages(benchmark::State& state, bool write_files) {
  // Console messages and the screen's end-of-page waits go to streams nobody reads.
  kaldor::bench::SilentConsole console;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("kaldor_bench_isotherms_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  kaldor::PageOutput output;
  kaldor::PlotSession session(output);
  kaldor::PlotOutputOptions options;
  options.console = &console;
  options.folder = folder;
  options.stem = "bench";
  options.write_files = write_files;
  output.configure(options);

  const Field temperature = convecting_temperature();
  const kaldor::Anomaly anomaly = zone();
  const kaldor::Section area = section();
  for (auto _ : state) {
    session.name_next_page("temperatures");
    kaldor::plot_temperature_contours(session, temperature, 2500.0F, area, 100.0F, SCREEN, anomaly);
    benchmark::DoNotOptimize(session.last_page().strokes.data());
  }
  state.counters["strokes"] = static_cast<double>(session.last_page().strokes.size());
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void BM_IsothermPage(benchmark::State& state) {
  isotherm_pages(state, true);
}
void BM_IsothermPageNoFiles(benchmark::State& state) {
  isotherm_pages(state, false);
}

BENCHMARK(BM_IsothermPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsothermPageNoFiles)->Unit(benchmark::kMillisecond);

}  // namespace
