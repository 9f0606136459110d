// The surface heat flow page: the heat flow of each column, the vertical axis from 0 to
// the even whole number above the maximum, the scaled distance axis and the curve.
#include <string>
#include <vector>

#include "page_checks.h"
#include "plot_fixtures.h"
#include "plots/result_plots.h"
#include "plotting/plot_session.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

constexpr float DZ = 4.0F * KM / 30.0F;  // a section 4 km deep
constexpr std::size_t CURVE = 31;

class SurfaceHeatFlowPlotTest : public RecordedPages {
 protected:
  void draw(const Field& temperature, float width_km = 6.0F, float conductivity = 0.006F) {
    plot_surface_heat_flow(session_, temperature, 2500.4F, section_km(width_km, 4.0F), conductivity,
                           SCREEN);
  }

  // The tick numbers of one axis, in drawing order.
  std::vector<std::string> axis_numbers(float angle) {
    std::vector<std::string> numbers;
    for (const TextItem& t : last_page().texts) {
      if (t.height == 0.07F && t.angle == angle) numbers.push_back(t.text);
    }
    return numbers;
  }

  std::vector<Stroke> curve() {
    const std::vector<Stroke>& strokes = last_page().strokes;
    if (strokes.size() < CURVE) return {};
    return {strokes.end() - CURVE, strokes.end()};
  }

  // Heights above the axis of the curve's 31 points.
  std::vector<float> curve_heights() {
    std::vector<float> heights;
    for (const Stroke& s : curve()) heights.push_back(s.y1 - ORIGIN);
    return heights;
  }
};

// Temperature growing linearly with depth at `gradient` degrees per cm in every column:
// heat flow 1.0E6 x conductivity x gradient HFU.
Field linear_with_depth(float gradient) {
  return make_field([gradient](std::int32_t, std::int32_t j) {
    return gradient * DZ * static_cast<float>(j - 1);
  });
}

TEST_F(SurfaceHeatFlowPlotTest, TitleAxesFrameAndCurveOfAColdSection) {
  // No heat flow: axis 0 to 2 HFU, the curve comes down the vertical axis and runs along
  // the horizontal one.
  draw(Field{});
  const std::vector<TextItem>& texts = last_page().texts;
  ASSERT_GE(texts.size(), 3U);
  EXPECT_EQ(texts[0].text, "SURFACE HEAT FLOW AFTER ");
  EXPECT_NEAR(texts[0].x, ORIGIN + 1.2F, TOLERANCE);
  EXPECT_NEAR(texts[0].y, ORIGIN + 4.2F, TOLERANCE);
  EXPECT_EQ(texts[1].text, "2500");
  EXPECT_EQ(texts[2].text, " YEARS");
  expect_continues(texts[0], texts[1]);
  expect_continues(texts[1], texts[2]);

  EXPECT_EQ(axis_numbers(0.0F),
            (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0"}));
  EXPECT_EQ(axis_numbers(90.0F), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0"}));

  // Axis lines with 7 and 5 ticks, then the right and top sides of the frame.
  const std::vector<Stroke>& strokes = last_page().strokes;
  ASSERT_EQ(strokes.size(), 8U + 6U + 2U + CURVE);
  EXPECT_TRUE(same_stroke(strokes[14], {7, 1, 7, 5})) << describe(strokes[14]);
  EXPECT_TRUE(same_stroke(strokes[15], {7, 5, 1, 5})) << describe(strokes[15]);
  const std::vector<Stroke> line = curve();
  EXPECT_TRUE(same_stroke(line[0], {1, 5, 1, 1})) << describe(line[0]);
  for (std::size_t i = 1; i < CURVE; ++i) {
    const Stroke expected{ORIGIN + 0.2F * static_cast<float>(i - 1), 1,
                          ORIGIN + 0.2F * static_cast<float>(i), 1};
    EXPECT_TRUE(same_stroke(line[i], expected)) << describe(line[i]);
  }
}

TEST_F(SurfaceHeatFlowPlotTest, CurveFollowsTheHeatFlowOfEachColumn) {
  // Every column carries 1.5 HFU except column 11, where only row 2 is warm: there the
  // difference reads 18 T(11,2) / (6 dz), and T(11,1) is not read at all.
  Field temperature = linear_with_depth(2.5E-4F);
  temperature(11, 3) = 0.0F;
  temperature(11, 4) = 0.0F;
  temperature(11, 1) = 5000.0F;
  temperature(11, 2) = 1.0F / 3.0F * DZ * 2.5E-4F;  // 18 T / (6 dz) = the gradient
  draw(temperature);
  EXPECT_EQ(axis_numbers(90.0F), (std::vector<std::string>{"0.0", "0.5", "1.0", "1.5", "2.0"}));
  const std::vector<float> heights = curve_heights();
  ASSERT_EQ(heights.size(), CURVE);
  for (float h : heights) EXPECT_NEAR(h, 1.5F / 0.5F, 1.0E-4F);
}

TEST_F(SurfaceHeatFlowPlotTest, MaximumOfExactlyTwoGivesAnAxisTopOfFour) {
  // 18 T(i,2) x 0.006 / 6 / dz x 1.0E6 comes out at exactly 2.0 for this T(i,2).
  Field temperature;
  temperature(16, 2) = 1.48148143F;
  draw(temperature);
  EXPECT_EQ(axis_numbers(90.0F), (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0"}));
  EXPECT_FLOAT_EQ(curve_heights()[15], 2.0F);
}

TEST_F(SurfaceHeatFlowPlotTest, NegativeHeatFlowIsDrawnBelowAnAxisStartingAtZero) {
  Field temperature = linear_with_depth(-1.0E-4F);  // -0.6 HFU
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    temperature(31, j) = 5.0E-4F * DZ * static_cast<float>(j - 1);  // +3 HFU at the right edge
  }
  draw(temperature);
  EXPECT_EQ(axis_numbers(90.0F), (std::vector<std::string>{"0.0", "1.0", "2.0", "3.0", "4.0"}));
  const std::vector<float> heights = curve_heights();
  ASSERT_EQ(heights.size(), CURVE);
  EXPECT_NEAR(heights[0], -0.6F, 1.0E-4F);
  EXPECT_NEAR(heights[30], 3.0F, 1.0E-4F);
  // Still on the page: nothing clipped, nothing reported.
  EXPECT_EQ(last_page().clipped, 0);
  EXPECT_EQ(console_text().find("PLOT ERROR"), std::string::npos);
}

TEST_F(SurfaceHeatFlowPlotTest, WideSectionsScaleTheDistanceAxis) {
  draw(Field{}, 300.0F);
  EXPECT_EQ(axis_numbers(0.0F),
            (std::vector<std::string>{"0.0", "50.0", "100.0", "150.0", "200.0", "250.0", "300.0"}));
  bool plain_label = false;
  for (const TextItem& t : last_page().texts) plain_label |= t.text == "distance (km)";
  EXPECT_TRUE(plain_label);

  draw(Field{}, 600.0F);
  EXPECT_EQ(axis_numbers(0.0F),
            (std::vector<std::string>{"0.0", "10.0", "20.0", "30.0", "40.0", "50.0", "60.0"}));
  const std::vector<TextItem>& texts = last_page().texts;
  std::size_t label = texts.size();
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (texts[n].text == "distance (km)  *10") label = n;
  }
  ASSERT_LT(label + 1, texts.size());
  EXPECT_EQ(texts[label + 1].text, "1");
  EXPECT_GT(texts[label + 1].y, texts[label].y);
}

}  // namespace
}  // namespace kaldor::test
