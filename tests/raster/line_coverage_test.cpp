// The screens' own line drawing held against Cairo's stroker, which drew the PNG pages
// before: the same lines (2 pixels wide, round ends and joins, Cairo's fast antialiasing)
// through both, compared pixel by pixel within a tolerance.
#include "raster/line_coverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "stroke_comparison.h"

namespace kaldor {
namespace {

constexpr float LINE_WIDTH = 2.0F;  // a screen page's pen at 200 pixels per inch

// A line in pixels from the image's top-left corner.
struct Line {
  float x0 = 0.0F;
  float y0 = 0.0F;
  float x1 = 0.0F;
  float y1 = 0.0F;
};

test::Coverage own_coverage(const std::vector<Line>& lines, std::int32_t width,
                            std::int32_t height) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(width, height);
  for (const Line& s : lines) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  return {width, height, std::vector<std::uint8_t>(canvas.data(), canvas.data() + size)};
}

std::vector<Line> fan() {
  std::vector<Line> lines;
  for (std::int32_t k = 0; k < 72; ++k) {
    const double a = k * 5.0 * std::numbers::pi / 180.0 + 0.013;
    lines.push_back({150.3F, 150.7F, static_cast<float>(150.3 + 130.0 * std::cos(a)),
                     static_cast<float>(150.7 + 130.0 * std::sin(a))});
  }
  return lines;
}

std::vector<Line> contours() {
  std::vector<Line> lines;
  for (std::int32_t c = 0; c < 12; ++c) {
    const double cx = 50.0 + (c % 4) * 70.0;
    const double cy = 50.0 + (c / 4) * 90.0;
    const double r = 20.0 + 2.3 * c;
    double x = cx + r;
    double y = cy;
    for (std::int32_t k = 1; k <= 50; ++k) {
      const double a = k * 2.0 * std::numbers::pi / 50.0;
      const double nx = cx + r * std::cos(a);
      const double ny = cy + r * 0.8 * std::sin(a);
      lines.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(nx),
                       static_cast<float>(ny)});
      x = nx;
      y = ny;
    }
  }
  return lines;
}

std::vector<Line> dots_and_edges() {
  std::vector<Line> lines;
  for (std::int32_t k = 0; k < 20; ++k) {
    const float x = 10.25F + 13.7F * static_cast<float>(k);
    lines.push_back({x, 20.5F, x, 20.5F});         // a pen-down dot
    lines.push_back({x, 40.0F, x + 0.3F, 40.2F});  // a very short move
  }
  lines.push_back({-30.0F, 100.0F, 330.0F, 120.0F});  // runs off both sides
  lines.push_back({0.0F, 0.0F, 300.0F, 0.0F});        // along the top edge
  lines.push_back({299.0F, -5.0F, 299.0F, 305.0F});   // along the right edge
  lines.push_back({100.0F, 200.0F, 200.0F, 200.0F});  // level
  lines.push_back({100.0F, 220.5F, 200.0F, 220.5F});  // level, between pixel rows
  lines.push_back({120.0F, 150.0F, 120.0F, 260.0F});  // upright
  return lines;
}

// Rows of letter-like shapes 14 pixels high (a 0.07-inch label at 200 pixels per inch):
// short strokes meeting at sharp corners, as the stroke font draws them.
std::vector<Line> letters() {
  std::vector<Line> lines;
  for (std::int32_t k = 0; k < 60; ++k) {
    const float x = 8.0F + 19.3F * static_cast<float>(k % 15);
    const float y = 30.0F + 40.0F * static_cast<float>(k / 15);
    lines.push_back({x, y, x + 5.0F, y - 14.0F});  // an A
    lines.push_back({x + 5.0F, y - 14.0F, x + 10.0F, y});
    lines.push_back({x + 2.0F, y - 5.6F, x + 8.0F, y - 5.6F});
    lines.push_back({x + 12.0F, y, x + 12.0F, y - 14.0F});  // an N
    lines.push_back({x + 12.0F, y - 14.0F, x + 17.0F, y});
    lines.push_back({x + 17.0F, y, x + 17.0F, y - 14.0F});
  }
  return lines;
}

// The PNG pages were drawn by Cairo until its stroking became most of a page's cost; the
// own drawing is accepted where it matches Cairo's within expect_close_to_cairo's tolerance.
TEST(LineCoverageTest, DrawsAsCairoStrokesWithinATolerance) {
  struct Case {
    const char* name;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"fan of 72 lines", fan()},
      {"contour-like polylines", contours()},
      {"dots, short moves, lines along and off the edges", dots_and_edges()},
      {"letters", letters()},
  };
  for (const Case& c : cases) {
    test::expect_close_to_cairo(
        test::compare_coverage(own_coverage(c.lines, 300, 300),
                               test::cairo_coverage(c.lines, 300, 300, LINE_WIDTH)),
        c.name);
  }
}

// What a single line leaves, pixel by pixel, for a 2-pixel pen.
TEST(LineCoverageTest, InksTheLineAndNothingOutOfReach) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(40, 30);
  canvas.draw_line(5.0F, 10.5F, 30.0F, 10.5F);  // along the centres of row 10
  const auto at = [&](std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(canvas.data()[y * canvas.width() + x]);
  };
  struct Pixel {
    std::int32_t x;
    std::int32_t y;
    std::int32_t coverage;
  };
  // One pixel from the centre line: the pen's edge halves it. Two: paper.
  for (const Pixel p : {Pixel{15, 10, 255}, Pixel{15, 9, 128}, Pixel{15, 11, 128}, Pixel{15, 8, 0},
                        Pixel{15, 12, 0}, Pixel{2, 10, 0}, Pixel{33, 10, 0}}) {
    EXPECT_NEAR(at(p.x, p.y), p.coverage, 4) << p.x << ", " << p.y;
  }
  // The round ends reach half the pen's width beyond each end point.
  EXPECT_GT(at(5, 10), 128);
  EXPECT_GT(at(30, 10), 0);
  EXPECT_EQ(at(31, 10), 0);
}

// A pen put down without moving leaves a round dot, the same on each side of its centre.
TEST(LineCoverageTest, DrawsAPenDownMoveAsARoundDot) {
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(20, 20);
  canvas.draw_line(10.0F, 10.0F, 10.0F, 10.0F);  // a pixel corner
  const std::uint8_t* p = canvas.data();
  const auto at = [&](std::int32_t x, std::int32_t y) { return p[y * 20 + x]; };
  EXPECT_GT(at(10, 10), 128);
  for (const auto& [x, y] : {std::pair{9, 9}, std::pair{10, 9}, std::pair{9, 10}}) {
    EXPECT_EQ(at(x, y), at(10, 10));
  }
  EXPECT_EQ(at(8, 10), at(11, 10));
  EXPECT_EQ(at(10, 8), at(10, 11));
  EXPECT_EQ(at(12, 10), 0);
}

// The image is kept and only its inked part cleared: a second image must match one drawn
// on fresh memory, and a change of size starts clean.
TEST(LineCoverageTest, ClearingLeavesNoInkOfTheLastImage) {
  const std::vector<Line> first = contours();
  const std::vector<Line> second = fan();
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(300, 300);
  for (const Line& s : first) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  canvas.clear(300, 300);
  for (const Line& s : second) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  const test::Coverage fresh = own_coverage(second, 300, 300);
  EXPECT_TRUE(std::equal(fresh.pixels.begin(), fresh.pixels.end(), canvas.data()));

  canvas.clear(200, 100);
  EXPECT_TRUE(
      std::all_of(canvas.data(), canvas.data() + 200 * 100, [](std::uint8_t v) { return v == 0; }));
}

// Lines wholly off the image or not numbers leave the image as it was (and the sanitizer
// build checks that no conversion overflows on the way, even for lines as long as floats
// go); a line that starts far away but crosses the image inks its part of it.
TEST(LineCoverageTest, LinesOffTheImageOrNotNumbersLeaveNoInk) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Line nothing[] = {
      {-50.0F, -50.0F, -10.0F, -40.0F}, {60.0F, 10.0F, 90.0F, 10.0F},
      {10.0F, 45.0F, 10.0F, 99.0F},     {nan, 10.0F, 20.0F, 10.0F},
      {10.0F, 10.0F, 20.0F, nan},       {inf, 10.0F, inf, 20.0F},
      {-inf, -inf, -inf, inf},          {3e38F, -3e38F, 3e38F, 3e38F},
      {-3e38F, 80.0F, 3e38F, 80.0F},
  };
  LineCoverage canvas(LINE_WIDTH);
  canvas.clear(50, 40);
  for (const Line& s : nothing) canvas.draw_line(s.x0, s.y0, s.x1, s.y1);
  EXPECT_TRUE(
      std::all_of(canvas.data(), canvas.data() + 50 * 40, [](std::uint8_t v) { return v == 0; }));

  canvas.draw_line(-1e6F, 20.5F, 1e6F, 20.5F);
  canvas.draw_line(25.5F, -3e6F, 25.5F, 2e6F);
  canvas.draw_line(-3e38F, 3e38F, 3e38F, -3e38F);  // crosses, but no float says where
  for (std::int32_t x = 0; x < 50; ++x) EXPECT_EQ(canvas.data()[20 * 50 + x], 255) << x;
  for (std::int32_t y = 0; y < 40; ++y) EXPECT_EQ(canvas.data()[y * 50 + 25], 255) << y;
}

}  // namespace
}  // namespace kaldor
