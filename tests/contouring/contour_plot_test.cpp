// Contour lines and their labels as they reach the page through the drawing operations.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "contouring/contour.h"
#include "page_checks.h"
#include "plotting/plot_session.h"
#include "plotting/plotting.h"
#include "plotting/stroke_font.h"
#include "recorded_pages.h"

namespace kaldor::test {
namespace {

class ContourPlotTest : public RecordedPages {
 protected:
  // Contours a grid given row by row from the bottom up, node (1, 1) at the page corner and
  // node (nx, ny) at (x1, y1), on a page of its own (no origin shift).
  const PageRecord& contour_page(const std::vector<float>& values, std::int32_t nx, std::int32_t ny,
                                 float x1, float y1, float interval,
                                 const std::vector<std::int16_t>& styles,
                                 float label_height = 0.1F) {
    const ContourGridView grid{values, nx, nx, ny, 0.0F, 0.0F, x1, y1};
    contour_levels(grid, interval, levels_);
    levels_.styles.fill(-2);
    levels_.pens.fill(101);
    for (std::size_t k = 0; k < styles.size(); ++k) {
      levels_.styles(static_cast<std::int32_t>(k + 1)) = styles[k];
    }
    plot_open(session_, SCREEN);
    contour_plot(session_, grid, levels_, label_height);
    plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
    return last_page();
  }
  ContourLevels levels_;
};

std::vector<float> grid_values(std::int32_t nx, std::int32_t ny, float (*f)(float, float)) {
  std::vector<float> values;
  for (std::int32_t j = 1; j <= ny; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      values.push_back(f(static_cast<float>(i), static_cast<float>(j)));
    }
  }
  return values;
}

void expect_strokes(const std::vector<Stroke>& actual, const std::vector<Stroke>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_TRUE(same_stroke(actual[k], expected[k]))
        << "stroke " << k << ": " << describe(actual[k]) << ", expected " << describe(expected[k]);
  }
}

TEST_F(ContourPlotTest, RampAlongIDrawsEachLevelFromTheTopRowDown) {
  // 5 .. 45 along x, nodes an inch apart: levels 10 .. 40 half-way between the columns.
  const std::vector<float> ramp = grid_values(5, 4, [](float i, float) { return 10 * i - 5; });
  const PageRecord& page = contour_page(ramp, 5, 4, 4.0F, 3.0F, 10.0F, {});
  ASSERT_EQ(levels_.count, 4);
  std::vector<Stroke> expected;
  for (const float x : {0.5F, 1.5F, 2.5F, 3.5F}) {
    for (const float y : {3.0F, 2.0F, 1.0F}) expected.push_back({x, y, x, y - 1.0F});
  }
  expect_strokes(page.strokes, expected);
  EXPECT_TRUE(page.texts.empty());
}

TEST_F(ContourPlotTest, NothingIsDrawnWithoutLevelsOrOnAFlatGrid) {
  const std::vector<float> flat(16, 250.0F);
  EXPECT_TRUE(contour_page(flat, 4, 4, 3.0F, 3.0F, 100.0F, {-1}).strokes.empty());

  // A level at the grid's largest value is skipped, even though nodes hold it.
  const std::vector<float> ramp = grid_values(4, 4, [](float i, float) { return 10 * i; });
  plot_open(session_, SCREEN);
  ContourLevels top;
  top.values(1) = 40.0F;
  top.styles.fill(-1);
  top.pens.fill(101);
  top.count = 1;
  const ContourGridView grid{ramp, 4, 4, 4, 0, 0, 3, 3};
  contour_plot(session_, grid, top, 0.1F);
  top.count = 0;
  contour_plot(session_, grid, top, 0.1F);
  plot_pen(session_, 0.0F, 0.0F, PEN_END_PLOT);
  EXPECT_TRUE(last_page().strokes.empty());
  EXPECT_TRUE(last_page().texts.empty());
}

TEST_F(ContourPlotTest, LevelStylesChooseWhichLinesCarryWhatLabel) {
  // Horizontal lines: values 5 .. 45 upwards, nodes 0.5 inch apart across and 1 inch apart
  // up, so levels 10, 20, 30, 40 lie at y = 0.5, 1.5, 2.5, 3.5. Each line is traced from the
  // left edge to the right and drawn from x = 4 back to x = 0. Its label stands at x = 2, the
  // first point at or beyond 40 % of its length, in a gap reaching w to the left; the line
  // goes on from the first point at least w from x = 2.
  const std::vector<float> rows = grid_values(9, 5, [](float, float j) { return 10 * j - 5; });
  struct Case {
    const char* name;
    std::vector<std::int16_t> styles;
    std::vector<std::string> labels;  // the label of each level, lowest first
  };
  const std::vector<Case> cases = {
      {"every second level, whole numbers", {-2, -1, -2, -1}, {"", "20", "", "40"}},
      {"no labels", {-2, -2, -2, -2}, {"", "", "", ""}},
      {"decimals", {0, 2, -1, -3}, {"10.", "20.00", "30", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageRecord& page = contour_page(rows, 9, 5, 4.0F, 4.0F, 10.0F, c.styles);
    ASSERT_EQ(levels_.count, 4);
    std::size_t text = 0;
    std::vector<Stroke> expected;
    for (std::size_t level = 0; level < 4; ++level) {
      const float y = 0.5F + static_cast<float>(level);
      const std::string& label = c.labels[level];
      for (const float x : {4.0F, 3.5F, 3.0F, 2.5F}) expected.push_back({x, y, x - 0.5F, y});
      float x = 2.0F;
      if (!label.empty()) {
        // The gap is as long as the label and one more character; the text starts half a
        // height in from its left end, half a height below the line, reading left to right.
        const float w = stroke_text_width(label + "*", 0.1F);
        ASSERT_LT(w, 1.0F);
        x = 2.0F - 0.5F * std::ceil(w / 0.5F);
        expected.push_back({2.0F - w, y, x, y});
        ASSERT_LT(text, page.texts.size());
        const TextItem& item = page.texts[text++];
        EXPECT_EQ(item.text, label);
        EXPECT_NEAR(item.x, 2.0F - w + 0.05F, TOLERANCE);
        EXPECT_NEAR(item.y, y - 0.05F, TOLERANCE);
        EXPECT_FLOAT_EQ(item.height, 0.1F);
        EXPECT_FLOAT_EQ(item.angle, 0.0F);
      }
      for (; x > 0.0F; x -= 0.5F) expected.push_back({x, y, x - 0.5F, y});
    }
    EXPECT_EQ(text, page.texts.size());
    expect_strokes(page.strokes, expected);
  }
}

// A convecting-looking temperature field on the system's grid, turned the way the section
// plots hand it over (row 1 at the bottom): 0 at the top, 1000 at the bottom, with a hot
// plume rising in the middle and a cell on either side.
float plume(float i, float j) {
  const float depth = (31.0F - j) / 30.0F;
  const float x = (i - 1.0F) / 30.0F;
  const float rise = std::exp(-40.0F * (x - 0.5F) * (x - 0.5F));
  return 1000.0F * depth + (350.0F * rise + 60.0F * std::sin(6.2831853F * x)) *
                               std::sin(3.1415927F * depth) * (1.0F - depth);
}

TEST_F(ContourPlotTest, SystemGridLabelsEveryOtherLevelReadingLeftToRight) {
  const std::vector<float> field = grid_values(31, 31, plume);
  std::vector<std::int16_t> styles;
  for (std::int32_t k = 1; k <= MAX_LEVELS; ++k) styles.push_back(k % 2 == 0 ? -1 : -2);
  const PageRecord first = contour_page(field, 31, 31, 6.0F, 4.0F, 100.0F, styles);
  ASSERT_EQ(levels_.count, 9);
  ASSERT_FALSE(first.strokes.empty());
  ASSERT_FALSE(first.texts.empty());
  for (const TextItem& t : first.texts) {
    EXPECT_TRUE(t.text == "200" || t.text == "400" || t.text == "600" || t.text == "800") << t.text;
    EXPECT_GE(t.angle, -90.0F);
    EXPECT_LE(t.angle, 90.0F);
  }
  for (const Stroke& s : first.strokes) {
    for (const float x : {s.x0, s.x1}) EXPECT_TRUE(x >= 0.0F && x <= 6.0F);
    for (const float y : {s.y0, s.y1}) EXPECT_TRUE(y >= 0.0F && y <= 4.0F);
  }
  // Nothing carries over from one call to the next.
  const PageRecord& second = contour_page(field, 31, 31, 6.0F, 4.0F, 100.0F, styles);
  EXPECT_EQ(to_text(second), to_text(first));
}

}  // namespace
}  // namespace kaldor::test
