// The velocity page: arrow lengths and directions from the stream function, the largest
// speed as mantissa and power of ten, and the page of a section without flow.
#include <cmath>
#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

constexpr std::size_t ARROWS = 15 * 15;
constexpr float SECONDS_PER_YEAR = 31558000.0F;

struct Arrow {
  Stroke shaft;  // from the plain end to the head
  Stroke barb1;  // from the head
  Stroke barb2;
};

class VelocityPlotTest : public RecordedPages {
 protected:
  // Draws the page of a section width_km x depth_km after 2500.4 years.
  void draw(const Field& psi, float width_km, float depth_km) {
    plot_velocities(session_, psi, 2500.4F, section_km(width_km, depth_km), SCREEN, Anomaly{});
  }

  // The arrows, drawn last, i = 2, 4, .., 30 outer and j = 2, 4, .., 30 inner.
  std::vector<Arrow> arrows() {
    const std::vector<Stroke>& strokes = last_page().strokes;
    std::vector<Arrow> result;
    if (strokes.size() < 3 * ARROWS) return result;
    for (std::size_t n = strokes.size() - 3 * ARROWS; n < strokes.size(); n += 3) {
      result.push_back({strokes[n], strokes[n + 1], strokes[n + 2]});
    }
    return result;
  }

  // Page position of node (i, j).
  float node_x(std::int32_t i) { return ORIGIN + 0.2F * static_cast<float>(i - 1); }
  float node_y(std::int32_t j) { return ORIGIN + 4.0F - 4.0F * static_cast<float>(j - 1) / 30.0F; }

  // Index of the first text item with the given characters.
  std::size_t text_index(std::string_view text) {
    const std::vector<TextItem>& texts = last_page().texts;
    for (std::size_t n = 0; n < texts.size(); ++n) {
      if (texts[n].text == text) return n;
    }
    ADD_FAILURE() << "no text \"" << text << '"';
    return 0;
  }
};

// Grows upwards the same in every column: dpsi_up = rate cm/s at every interior node.
Field growing_upwards(float rate, float dz) {
  return make_field(
      [rate, dz](std::int32_t, std::int32_t j) { return rate * dz * static_cast<float>(31 - j); });
}

TEST_F(VelocityPlotTest, UpwardGrowthGivesEqualArrowsToTheRightSizedByTheCellDiagonal) {
  // Cell diagonal of a 6 x 4 km section: 0.2404 km; 1 / (16 x 0.2404) = 0.260 inch.
  // Ten times larger: ten times shorter.
  const std::vector<std::pair<float, float>> sections = {{1.0F, 0.260016F}, {10.0F, 0.0260016F}};
  for (const auto& [scale, length] : sections) {
    SCOPED_TRACE(scale);
    draw(growing_upwards(1.0E-6F, scale * 4.0F * KM / 30.0F), scale * 6.0F, scale * 4.0F);
    const std::vector<Arrow> all = arrows();
    ASSERT_EQ(all.size(), ARROWS);
    std::size_t n = 0;
    for (std::int32_t i = 2; i <= 30; i += 2) {
      for (std::int32_t j = 2; j <= 30; j += 2, ++n) {
        const Arrow& a = all[n];
        EXPECT_NEAR(stroke_length(a.shaft), length, 1.0E-5F);
        // Centred on the node, horizontal, head on the right.
        EXPECT_NEAR((a.shaft.x0 + a.shaft.x1) / 2.0F, node_x(i), 1.0E-5F);
        EXPECT_NEAR(a.shaft.y0, node_y(j), 1.0E-5F);
        EXPECT_NEAR(a.shaft.y1, node_y(j), 1.0E-5F);
        EXPECT_GT(a.shaft.x1, a.shaft.x0);
        // Both barbs leave the head, L / 8 long, pointing back, one on either side.
        for (const Stroke& barb : {a.barb1, a.barb2}) {
          EXPECT_FLOAT_EQ(barb.x0, a.shaft.x1);
          EXPECT_FLOAT_EQ(barb.y0, a.shaft.y1);
          EXPECT_NEAR(stroke_length(barb), length / 8.0F, 1.0E-6F);
          EXPECT_LT(barb.x1, barb.x0);
        }
        EXPECT_LT((a.barb1.y1 - a.barb1.y0) * (a.barb2.y1 - a.barb2.y0), 0.0F);
      }
    }
  }
}

TEST_F(VelocityPlotTest, GrowthToTheRightGivesArrowsPointingDown) {
  const float dx = 6.0F * KM / 30.0F;
  const Field psi = make_field(
      [dx](std::int32_t i, std::int32_t) { return 1.0E-6F * dx * static_cast<float>(i - 1); });
  draw(psi, 6.0F, 4.0F);
  const std::vector<Arrow> all = arrows();
  ASSERT_EQ(all.size(), ARROWS);
  for (const Arrow& a : all) {
    EXPECT_NEAR(a.shaft.x0, a.shaft.x1, 1.0E-5F);
    EXPECT_NEAR(a.shaft.y0 - a.shaft.y1, 0.260016F, 1.0E-5F);
  }
}

TEST_F(VelocityPlotTest, MaximumIsTakenOverOddNodesToo) {
  // 4 km wide and 6 km deep (dx < dz), one raised value at node (4, 3): the fastest nodes
  // are the odd ones (3, 3) and (5, 3); the even nodes (4, 2) and (4, 4) reach dx / dz of
  // the full length, and every other arrow has length 0.
  Field psi;
  psi(4, 3) = 1.0F;
  draw(psi, 4.0F, 6.0F);
  const std::vector<Arrow> all = arrows();
  ASSERT_EQ(all.size(), ARROWS);
  const float full = 1.0F / 16.0F / std::hypot(4.0F / 30.0F, 6.0F / 30.0F);
  float longest = 0.0F;
  std::int32_t moving = 0;
  for (const Arrow& a : all) {
    longest = std::max(longest, stroke_length(a.shaft));
    if (stroke_length(a.shaft) > 0.0F) ++moving;
  }
  EXPECT_EQ(moving, 2);
  EXPECT_NEAR(longest, full * 4.0F / 6.0F, 1.0E-5F);
}

struct SpeedLabelCase {
  float cm_per_year;
  const char* mantissa;
  const char* exponent;
};

TEST_F(VelocityPlotTest, LargestSpeedIsWrittenAsMantissaAndRaisedPowerOfTen) {
  // The last two lie just either side of 1.25 cm per year of 31,558,000 seconds: a year
  // even 0.001 % longer or shorter rounds one of them the other way.
  const std::vector<SpeedLabelCase> cases = {{2345.6F, "2.3", "3"},  {0.05F, "0.5", "-1"},
                                             {0.5F, "0.5", "0"},     {1.0F, "1.0", "0"},
                                             {1.24999F, "1.2", "0"}, {1.25001F, "1.3", "0"}};
  const float dz = 4.0F * KM / 30.0F;
  for (const SpeedLabelCase& c : cases) {
    SCOPED_TRACE(c.cm_per_year);
    draw(growing_upwards(c.cm_per_year / SECONDS_PER_YEAR, dz), 6.0F, 4.0F);
    const std::vector<TextItem>& texts = last_page().texts;
    const std::size_t first = text_index("FLUID VELOCITIES AFTER ");
    ASSERT_EQ(texts.size(), first + 8);
    const std::vector<std::string> expected = {"FLUID VELOCITIES AFTER ",
                                               "2500",
                                               " YEARS",
                                               "max velocity = ",
                                               c.mantissa,
                                               "x10",
                                               c.exponent,
                                               " (cm/yr)"};
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(texts[first + n].text, expected[n]);

    const TextItem* line = &texts[first];
    EXPECT_NEAR(line[0].x, ORIGIN + 1.0F, TOLERANCE);
    EXPECT_NEAR(line[0].y, ORIGIN + 4.3F, TOLERANCE);
    expect_continues(line[0], line[1]);
    expect_continues(line[1], line[2]);
    EXPECT_NEAR(line[3].x, ORIGIN + 1.05F, TOLERANCE);
    EXPECT_NEAR(line[3].y, ORIGIN + 4.1F, TOLERANCE);
    expect_continues(line[3], line[4]);
    expect_continues(line[4], line[5]);
    // The exponent: along the line, raised to 4.17 and half as high.
    EXPECT_NEAR(line[6].x, line[5].x + stroke_text_width(line[5].text, 0.14F), TOLERANCE);
    EXPECT_NEAR(line[6].y, ORIGIN + 4.17F, TOLERANCE);
    EXPECT_FLOAT_EQ(line[6].height, 0.07F);
    // Back on the line after it.
    EXPECT_NEAR(line[7].x, line[6].x + stroke_text_width(line[6].text, 0.07F), TOLERANCE);
    EXPECT_NEAR(line[7].y, ORIGIN + 4.1F, TOLERANCE);
    EXPECT_FLOAT_EQ(line[7].height, 0.14F);
  }
}

TEST_F(VelocityPlotTest, NoFlowDrawsZeroLengthArrowsAndZeroSpeed) {
  draw(Field{}, 6.0F, 4.0F);
  const std::size_t first = text_index("max velocity = ");
  ASSERT_EQ(last_page().texts.size(), first + 5);
  EXPECT_EQ(last_page().texts[first + 1].text, "0.0");
  EXPECT_EQ(last_page().texts[first + 3].text, "0");
  const std::vector<Arrow> all = arrows();
  ASSERT_EQ(all.size(), ARROWS);
  std::size_t n = 0;
  for (std::int32_t i = 2; i <= 30; i += 2) {
    for (std::int32_t j = 2; j <= 30; j += 2, ++n) {
      const Stroke at_node{node_x(i), node_y(j), node_x(i), node_y(j)};
      EXPECT_TRUE(same_stroke(all[n].shaft, at_node, 1.0E-5F)) << describe(all[n].shaft);
      EXPECT_TRUE(same_stroke(all[n].barb1, at_node, 1.0E-5F));
      EXPECT_TRUE(same_stroke(all[n].barb2, at_node, 1.0E-5F));
    }
  }
}

TEST_F(VelocityPlotTest, DistanceNumbersOnlyBelowTheFrame) {
  draw(Field{}, 6.0F, 4.0F);
  // 11 distances below, 12 depths, then the titles.
  EXPECT_EQ(text_index("FLUID VELOCITIES AFTER "), 23U);
  for (std::size_t n = 0; n < 11; ++n) {
    EXPECT_NEAR(last_page().texts[n].y, ORIGIN - 0.14F, TOLERANCE);
  }
}

}  // namespace
}  // namespace kaldor::test
