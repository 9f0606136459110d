// The isotherm and stream-line pages: titles, the field turned upside down, per-level label
// styles, the stream-function shift and the pages of fields without contours.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

// 6 km by 4 km: one inch per km across and down.
const Section SECTION = section_km(6.0F, 4.0F);
const Anomaly NONE;
// Frame strokes, and the texts of the title (3) and of the scales with their top row (34).
constexpr std::size_t FRAME_STROKES = 4;
constexpr std::size_t PAGE_TEXTS = 3 + 34;
// How far a line may stand from its exact place where node values equal to its level were
// moved off it by the contouring (2 / 10000 of the value range, here at most 0.0014 inch).
constexpr float NUDGE = 2.0E-3F;

using ContourPage = void (*)(PlotSession&, const Field&, float, const Section&, float,
                             const PlotDevice&, const Anomaly&);

class SectionContourPlotTest : public RecordedPages {};

// Distinct values of one coordinate over the contour strokes (0.001 inch apart or more).
std::vector<float> distinct(const std::vector<Stroke>& strokes, bool along_x) {
  std::vector<float> values;
  for (const Stroke& s : strokes) {
    for (float v : {along_x ? s.x0 : s.y0, along_x ? s.x1 : s.y1}) {
      const bool known = std::any_of(values.begin(), values.end(),
                                     [v](float u) { return std::fabs(u - v) < 1.0E-3F; });
      if (!known) values.push_back(v);
    }
  }
  std::sort(values.begin(), values.end());
  return values;
}

TEST_F(SectionContourPlotTest, TitleBelowTheFrameWithTheTimeAsAWholeNumber) {
  const Field flat = make_field([](std::int32_t, std::int32_t) { return 20.0F; });
  const std::vector<std::pair<ContourPage, std::string>> pages = {
      {plot_temperature_contours, "TEMPERATURES AFTER "},
      {plot_stream_lines, "STREAM LINES AFTER "},
  };
  for (const auto& [page, title] : pages) {
    SCOPED_TRACE(title);
    page(session_, flat, 2500.4F, SECTION, 10.0F, SCREEN, NONE);
    const std::vector<TextItem>& texts = last_page().texts;
    ASSERT_GE(texts.size(), 3U);
    EXPECT_EQ(texts[0].text, title);
    EXPECT_NEAR(texts[0].x, ORIGIN + 1.5F, TOLERANCE);
    EXPECT_NEAR(texts[0].y, ORIGIN - 0.5F, TOLERANCE);
    EXPECT_EQ(texts[1].text, "2500");
    EXPECT_EQ(texts[2].text, " YRS");
    expect_continues(texts[0], texts[1]);
    expect_continues(texts[1], texts[2]);
    for (std::size_t n = 0; n < 3; ++n) EXPECT_FLOAT_EQ(texts[n].height, 0.15F);
    // Scales with their top row follow the title.
    ASSERT_EQ(texts.size(), PAGE_TEXTS);
    EXPECT_NEAR(texts[3].y, ORIGIN + 4.1F, TOLERANCE);
  }
}

TEST_F(SectionContourPlotTest, UniformFieldsGiveFramedPagesWithoutLines) {
  const Field flat = make_field([](std::int32_t, std::int32_t) { return 250.0F; });
  const Field still = make_field([](std::int32_t, std::int32_t) { return 0.0F; });
  const Anomaly fault = fault_anomaly(1.0F, 3.0F);

  plot_temperature_contours(session_, flat, 100.0F, SECTION, 100.0F, SCREEN, fault);
  EXPECT_EQ(last_page().strokes.size(), FRAME_STROKES + 1);  // frame and fault line
  EXPECT_EQ(last_page().texts.size(), PAGE_TEXTS);

  // No flow: every value of the shifted copy is 1.5 intervals; no level crosses it.
  plot_stream_lines(session_, still, 100.0F, SECTION, 0.01F, SCREEN, fault);
  EXPECT_EQ(last_page().strokes.size(), FRAME_STROKES + 1);
  EXPECT_EQ(last_page().texts.size(), PAGE_TEXTS);
}

TEST_F(SectionContourPlotTest, IsothermsIncreaseDownwardsAndOnlyEvenLevelsCarryLabels) {
  // 0 degrees at the surface, 1000 at the bottom, linear: horizontal isotherms 100..900.
  const Field temperature = make_field(
      [](std::int32_t, std::int32_t j) { return 1000.0F * static_cast<float>(j - 1) / 30.0F; });
  plot_temperature_contours(session_, temperature, 0.0F, SECTION, 100.0F, SCREEN, NONE);
  const std::vector<Stroke> lines = strokes_from(last_page(), FRAME_STROKES);
  ASSERT_FALSE(lines.empty());
  for (const Stroke& s : lines) EXPECT_NEAR(s.y0, s.y1, TOLERANCE) << describe(s);

  // The isotherm of v degrees lies v / 1000 of the frame height below its top edge (within
  // the small step by which the contouring moves node values that equal a level).
  const std::vector<float> heights = distinct(lines, false);
  ASSERT_EQ(heights.size(), 9U);
  for (std::size_t n = 0; n < 9; ++n) {
    const float value = 900.0F - 100.0F * static_cast<float>(n);
    EXPECT_NEAR(heights[n], ORIGIN + 4.0F * (1.0F - value / 1000.0F), NUDGE);
  }

  // Labels: only 200, 400, 600 and 800, each centred across its own line.
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_GT(texts.size(), PAGE_TEXTS) << "no isotherm carries a label";
  const std::set<std::string> labelled = {"200", "400", "600", "800"};
  for (std::size_t n = PAGE_TEXTS; n < texts.size(); ++n) {
    const TextItem& label = texts[n];
    EXPECT_TRUE(labelled.contains(label.text)) << label.text;
    const float value = std::stof(label.text);
    EXPECT_NEAR(label.y + 0.05F, ORIGIN + 4.0F * (1.0F - value / 1000.0F), NUDGE);
    EXPECT_FLOAT_EQ(label.height, 0.1F);
  }
}

TEST_F(SectionContourPlotTest, FieldVaryingAcrossGivesVerticalIsotherms) {
  // Hotter to the right: isotherms 100..900 stand v / 1000 of the width from the left edge.
  const Field temperature = make_field(
      [](std::int32_t i, std::int32_t) { return 1000.0F * static_cast<float>(i - 1) / 30.0F; });
  plot_temperature_contours(session_, temperature, 0.0F, SECTION, 100.0F, SCREEN, NONE);
  const std::vector<Stroke> lines = strokes_from(last_page(), FRAME_STROKES);
  ASSERT_FALSE(lines.empty());
  for (const Stroke& s : lines) EXPECT_NEAR(s.x0, s.x1, TOLERANCE) << describe(s);
  const std::vector<float> positions = distinct(lines, true);
  ASSERT_EQ(positions.size(), 9U);
  for (std::size_t n = 0; n < 9; ++n) {
    EXPECT_NEAR(positions[n], ORIGIN + 0.6F * static_cast<float>(n + 1), NUDGE);
  }
}

TEST_F(SectionContourPlotTest, TwoCallsDrawIdenticalPages) {
  const Field temperature = make_field([](std::int32_t i, std::int32_t j) {
    return 30.0F * static_cast<float>(j) + 80.0F * std::sin(0.2F * static_cast<float>(i));
  });
  plot_temperature_contours(session_, temperature, 10.0F, SECTION, 100.0F, SCREEN, NONE);
  ASSERT_GT(last_page().strokes.size(), FRAME_STROKES) << "no isotherm was drawn";
  const std::string first = to_text(last_page());
  plot_temperature_contours(session_, temperature, 10.0F, SECTION, 100.0F, SCREEN, NONE);
  EXPECT_EQ(to_text(last_page()), first);
}

struct ShiftCase {
  const char* name;
  float lowest;   // the field's smallest value (0 on its boundary)
  float highest;  // its largest value
  float interval;
  float expected;  // psi_shift
};

TEST(StreamLineShiftTest, OneAndAHalfIntervalsAboveTheWholeIntervalsOfTheMinimum) {
  const std::vector<ShiftCase> cases = {
      {"negative cell", -0.037F, 0.0F, 0.01F, 0.045F},
      {"positive cell, zero boundary", 0.0F, 0.037F, 0.01F, 0.015F},
      {"no flow", 0.0F, 0.0F, 0.01F, 0.015F},
      {"both cells", -0.25F, 0.9F, 0.1F, 0.35F},
      // A negative interval follows the same formula: 0.037 / -0.01 cut towards 0 is -3.
      {"negative interval", -0.037F, 0.0F, -0.01F, 0.015F},
      // More whole intervals than an integer holds: no overflow, about the minimum's size.
      {"interval far too small", -0.5F, 0.0F, 1.0E-12F, 0.5F},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    Field field;
    field(16, 10) = c.lowest;
    field(8, 20) = c.highest;
    EXPECT_NEAR(stream_line_shift(field, c.interval), c.expected, 1.0E-6F);
  }
}

TEST_F(SectionContourPlotTest, StreamLinesLieAtOddHalfIntervalsOfTheUnshiftedField) {
  // Falls linearly from 0 at the right edge to -0.037 at the left edge: shift 0.045, lines
  // of the unshifted field at -0.035, -0.025, -0.015, -0.005, where x = 6 (1 + psi / 0.037).
  const Field psi = make_field(
      [](std::int32_t i, std::int32_t) { return -0.037F * static_cast<float>(31 - i) / 30.0F; });
  const Field before = psi;
  plot_stream_lines(session_, psi, 0.0F, SECTION, 0.01F, SCREEN, NONE);
  EXPECT_EQ(psi, before);
  const std::vector<Stroke> lines = strokes_from(last_page(), FRAME_STROKES);
  ASSERT_FALSE(lines.empty());
  const std::vector<float> positions = distinct(lines, true);
  ASSERT_EQ(positions.size(), 4U);
  const float values[] = {-0.035F, -0.025F, -0.015F, -0.005F};
  for (std::size_t n = 0; n < 4; ++n) {
    EXPECT_NEAR(positions[n], ORIGIN + 6.0F * (1.0F + values[n] / 0.037F), 1.0E-3F);
  }
  EXPECT_EQ(last_page().texts.size(), PAGE_TEXTS);
}

TEST_F(SectionContourPlotTest, NegativeIntervalsDrawWhatTheLevelRuleGives) {
  // Isotherms from 0 to 1000 degrees: the first level of -100 lies below every value, and
  // the others run further down: frame, title and scales only.
  const Field temperature = make_field(
      [](std::int32_t, std::int32_t j) { return 1000.0F * static_cast<float>(j - 1) / 30.0F; });
  plot_temperature_contours(session_, temperature, 0.0F, SECTION, -100.0F, SCREEN, NONE);
  EXPECT_EQ(last_page().strokes.size(), FRAME_STROKES);
  EXPECT_EQ(last_page().texts.size(), PAGE_TEXTS);

  // The stream function from -0.037 (left) to 0 (right), shifted by 0.015 to run from -0.022
  // to 0.015: the first level, -0.02, is the only one inside, the stream line of -0.035.
  const Field psi = make_field(
      [](std::int32_t i, std::int32_t) { return -0.037F * static_cast<float>(31 - i) / 30.0F; });
  plot_stream_lines(session_, psi, 0.0F, SECTION, -0.01F, SCREEN, NONE);
  const std::vector<float> positions = distinct(strokes_from(last_page(), FRAME_STROKES), true);
  ASSERT_EQ(positions.size(), 1U);
  EXPECT_NEAR(positions[0], ORIGIN + 6.0F * (1.0F - 0.035F / 0.037F), 1.0E-3F);
  EXPECT_EQ(console_.notes(), "");
}

TEST_F(SectionContourPlotTest, LevelsBeyondThePagesLimitAreNotedWithAnIntervalThatFits) {
  const Field temperature = make_field(
      [](std::int32_t, std::int32_t j) { return 1000.0F * static_cast<float>(j - 1) / 30.0F; });
  plot_temperature_contours(session_, temperature, 2500.4F, SECTION, 100.0F, SCREEN, NONE);
  EXPECT_EQ(console_.notes(), "");

  // Levels 10, 20, ..., 990: the lowest 51 (up to 510 degrees) are drawn.
  plot_temperature_contours(session_, temperature, 2500.4F, SECTION, 10.0F, SCREEN, NONE);
  EXPECT_EQ(console_.notes(),
            "temperatures after 2500 years: the interval 10 needs 99 contour levels; only the "
            "lowest 51 are drawn. An interval of 20 would draw them all.\n");
  const std::vector<float> heights = distinct(strokes_from(last_page(), FRAME_STROKES), false);
  ASSERT_FALSE(heights.empty());
  EXPECT_NEAR(heights.front(), ORIGIN + 4.0F * (1.0F - 510.0F / 1000.0F), NUDGE);

  // Stream lines name their own page; the interval is the one typed.
  console_.clear_notes();
  const Field psi = make_field([](std::int32_t i, std::int32_t) {
    return 0.5F * std::sin(static_cast<float>(i - 1) / 30.0F * 6.2831853F);
  });
  plot_stream_lines(session_, psi, 100.0F, SECTION, 0.005F, SCREEN, NONE);
  EXPECT_EQ(console_.notes().rfind("stream lines after 100 years: the interval 0.005 needs ", 0),
            0U)
      << console_.notes();
}

TEST_F(SectionContourPlotTest, StreamLinesNeverCarryLabels) {
  // Two cells of twenty levels with long, straight, well spaced lines, which the isotherm
  // page would label.
  const Field psi = make_field([](std::int32_t i, std::int32_t) {
    return 0.5F * std::sin(static_cast<float>(i - 1) / 30.0F * 6.2831853F);
  });
  plot_temperature_contours(session_, psi, 0.0F, SECTION, 0.05F, SCREEN, NONE);
  ASSERT_GT(last_page().texts.size(), PAGE_TEXTS);

  plot_stream_lines(session_, psi, 0.0F, SECTION, 0.05F, SCREEN, NONE);
  EXPECT_GT(distinct(strokes_from(last_page(), FRAME_STROKES), true).size(), 30U);
  EXPECT_EQ(last_page().texts.size(), PAGE_TEXTS);
}

}  // namespace
}  // namespace kaldor::test
