// Whole pages of every plot kind for fixed small fields, compared with recordings kept in
// tests/plots/golden/ (the to_text form of the page).
//
// To rewrite the recordings after an intended change of a page, run the tests with
// KALDOR_UPDATE_GOLDEN=1 in the environment and review the difference before committing.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "plot_page_support.h"

namespace kaldor::plot_test {
namespace {

constexpr float KM = 100000.0F;
constexpr float WIDTH = 6.0F * KM;
constexpr float DEPTH = 4.0F * KM;
constexpr float PI = 3.14159265F;

// Warmer downwards, with a warm rise in the middle of the section.
Field sample_temperature() {
  return make_field([](std::int32_t i, std::int32_t j) {
    const float x = static_cast<float>(i - 1) / 30.0F;
    const float z = static_cast<float>(j - 1) / 30.0F;
    return 300.0F * z + 60.0F * std::sin(PI * x) * std::sin(PI * z);
  });
}

// One convection cell turning clockwise, 0 on the boundary.
Field sample_stream_function() {
  return make_field([](std::int32_t i, std::int32_t j) {
    const float x = static_cast<float>(i - 1) / 30.0F;
    const float z = static_cast<float>(j - 1) / 30.0F;
    return -0.03F * std::sin(PI * x) * std::sin(PI * z);
  });
}

AnomalyShape sample_zone() {
  AnomalyShape shape;
  shape.anomaly_kind = 2;
  shape.zone_width = 2.0F * KM;
  shape.flank_width = 1.0F * KM;
  shape.raise_fraction = 0.3F;
  return shape;
}

AnomalyShape sample_fault() {
  AnomalyShape shape;
  shape.anomaly_kind = 1;
  shape.fault_depth_left = 1.0F * KM;
  shape.fault_depth_right = 2.5F * KM;
  return shape;
}

AnomalyShape sample_body() {
  AnomalyShape shape;
  shape.anomaly_kind = 0;
  const float x[] = {2.0F, 4.0F, 4.5F, 1.5F};
  const float z[] = {1.0F, 1.0F, 3.0F, 3.0F};
  for (std::int32_t k = 1; k <= 4; ++k) {
    shape.corner_x(k) = x[k - 1] * KM;
    shape.corner_z(k) = z[k - 1] * KM;
  }
  return shape;
}

void draw_history(std::int32_t device) {
  constexpr std::int32_t samples = 10;
  SurveyRecord record;
  record.resize(samples);
  for (std::int32_t k = 1; k <= samples; ++k) {
    const float t = static_cast<float>(k - 1);
    record(1, k) = 20.0F + 3.0F * t;
    record(2, k) = 150.0F - 2.0F * t;
    record(3, k) = 90.0F + 20.0F * std::sin(0.7F * t);
  }
  Array1<float, MAX_SURVEY_POINTS> x;
  Array1<float, MAX_SURVEY_POINTS> z;
  x(1) = 1.0F;
  z(1) = 0.5F;
  x(2) = 3.0F;
  z(2) = 2.0F;
  x(3) = 4.5F;
  z(3) = 3.5F;
  plot_temperature_history(record, samples, x, z, 1000.0F, 3, device, device);
}

struct PagePlot {
  const char* name;
  std::function<void(std::int32_t device)> draw;
};

std::vector<PagePlot> page_plots() {
  return {
      {"isotherms",
       [](std::int32_t device) {
         plot_temperature_contours(sample_temperature(), 2500.4F, DEPTH, WIDTH, 50.0F, device,
                                   device, sample_zone());
       }},
      {"stream_lines",
       [](std::int32_t device) {
         plot_stream_lines(sample_stream_function(), 2500.4F, DEPTH, WIDTH, 0.005F, device, device,
                           sample_fault());
       }},
      {"velocities",
       [](std::int32_t device) {
         plot_velocities(sample_stream_function(), WIDTH / 30.0F, DEPTH / 30.0F, 2500.4F, device,
                         device, sample_body(), DEPTH, WIDTH);
       }},
      {"heat_flow",
       [](std::int32_t device) {
         plot_surface_heat_flow(sample_temperature(), WIDTH, DEPTH / 30.0F, 0.006F, 2500.4F, device,
                                device);
       }},
      {"history", draw_history},
  };
}

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(KALDOR_SOURCE_DIR) / "tests" / "plots" / "golden" / (name + ".txt");
}

class GoldenPageTest : public RecordedPageTest {};

TEST_F(GoldenPageTest, PagesMatchTheirRecordings) {
  const char* update = std::getenv("KALDOR_UPDATE_GOLDEN");
  const bool rewrite = update != nullptr && std::string(update) == "1";
  for (const PagePlot& plot : page_plots()) {
    SCOPED_TRACE(plot.name);
    plot.draw(SCREEN);
    const std::string page = to_text(last_page());
    ASSERT_FALSE(last_page().strokes.empty());
    const std::filesystem::path path = golden_path(plot.name);
    if (rewrite) {
      std::ofstream(path, std::ios::binary) << page;
      continue;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing " << path << "; run with KALDOR_UPDATE_GOLDEN=1 to record it";
    std::ostringstream recorded;
    recorded << in.rdbuf();
    EXPECT_EQ(page, recorded.str()) << "page differs from " << path;
  }
}

TEST_F(GoldenPageTest, EveryPlotGoesOnAfterAnInvalidDevice) {
  for (const PagePlot& plot : page_plots()) {
    SCOPED_TRACE(plot.name);
    plot.draw(7);
    EXPECT_TRUE(last_page().strokes.empty());
    EXPECT_TRUE(last_page().texts.empty());
  }
  // Each plot was told once at its opening; the rest of its calls did nothing.
  std::istringstream lines(console_text());
  std::size_t reports = 0;
  for (std::string line; std::getline(lines, line);) {
    reports += line == " PLOT ERROR #1 INVALID DEVICE =      7" ? 1 : 0;
  }
  EXPECT_EQ(reports, page_plots().size()) << console_text();
}

}  // namespace
}  // namespace kaldor::plot_test
