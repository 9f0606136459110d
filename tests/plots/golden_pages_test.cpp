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
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

// 6 km by 4 km: one inch per km across and down.
const Section SECTION = section_km(6.0F, 4.0F);
constexpr float PI = std::numbers::pi_v<float>;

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

void draw_history(PlotSession& session, const PlotDevice& device) {
  constexpr std::int32_t samples = 10;
  Survey survey;
  survey.record_history = true;
  survey.survey_count = 3;
  survey.sample_count = samples;
  survey.survey_record.resize(samples);
  for (std::int32_t k = 1; k <= samples; ++k) {
    const float t = static_cast<float>(k - 1);
    survey.survey_record(1, k) = 20.0F + 3.0F * t;
    survey.survey_record(2, k) = 150.0F - 2.0F * t;
    survey.survey_record(3, k) = 90.0F + 20.0F * std::sin(0.7F * t);
  }
  survey.survey_x(1) = 1.0F;
  survey.survey_z(1) = 0.5F;
  survey.survey_x(2) = 3.0F;
  survey.survey_z(2) = 2.0F;
  survey.survey_x(3) = 4.5F;
  survey.survey_z(3) = 3.5F;
  plot_temperature_history(session, survey, 1000.0F, device);
}

struct PagePlot {
  const char* name;
  std::function<void(PlotSession& session, const PlotDevice& device)> draw;
};

std::vector<PagePlot> page_plots() {
  return {
      {"isotherms",
       [](PlotSession& session, const PlotDevice& device) {
         plot_temperature_contours(session, sample_temperature(), 2500.4F, SECTION, 50.0F, device,
                                   zone_anomaly(2.0F, 1.0F, 0.3F));
       }},
      {"stream_lines",
       [](PlotSession& session, const PlotDevice& device) {
         plot_stream_lines(session, sample_stream_function(), 2500.4F, SECTION, 0.005F, device,
                           fault_anomaly(1.0F, 2.5F));
       }},
      {"velocities",
       [](PlotSession& session, const PlotDevice& device) {
         plot_velocities(session, sample_stream_function(), 2500.4F, SECTION, device,
                         body_anomaly({2.0F, 4.0F, 4.5F, 1.5F}, {1.0F, 1.0F, 3.0F, 3.0F}));
       }},
      {"heat_flow",
       [](PlotSession& session, const PlotDevice& device) {
         plot_surface_heat_flow(session, sample_temperature(), 2500.4F, SECTION, 0.006F, device);
       }},
      {"history", draw_history},
  };
}

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(KALDOR_SOURCE_DIR) / "tests" / "plots" / "golden" / (name + ".txt");
}

class GoldenPageTest : public RecordedPages {};

TEST_F(GoldenPageTest, PagesMatchTheirRecordings) {
  const char* update = std::getenv("KALDOR_UPDATE_GOLDEN");
  const bool rewrite = update != nullptr && std::string(update) == "1";
  for (const PagePlot& plot : page_plots()) {
    SCOPED_TRACE(plot.name);
    plot.draw(session_, SCREEN);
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
    plot.draw(session_, PlotDevice(7, 7));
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
}  // namespace kaldor::test
