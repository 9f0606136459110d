// Drawing of traced contour lines: the polyline and the label written into a gap of it.
#include "contouring/contour_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "contouring/contour_trace.h"

namespace kaldor {
namespace {

constexpr float TOL = 1.0E-5F;

struct PenEvent {
  enum Kind { select, move, draw, number } kind;
  float x = 0.0F;
  float y = 0.0F;
  float height = 0.0F;
  float value = 0.0F;
  float angle = 0.0F;
  std::int32_t decimals = 0;
};

class PenRecorder : public ContourPen {
 public:
  void select_pen(std::int16_t /*pen_code*/) override { events.push_back({PenEvent::select}); }
  void move_to(float x, float y) override { events.push_back({PenEvent::move, x, y}); }
  void draw_to(float x, float y) override { events.push_back({PenEvent::draw, x, y}); }
  void number(float x, float y, float height, float value, float angle,
              std::int32_t decimals) override {
    events.push_back({PenEvent::number, x, y, height, value, angle, decimals});
  }
  std::vector<PenEvent> numbers() const {
    std::vector<PenEvent> found;
    for (const PenEvent& e : events) {
      if (e.kind == PenEvent::number) found.push_back(e);
    }
    return found;
  }
  std::vector<PenEvent> events;
};

ContourPath path_of(const std::vector<ContourPoint>& points) {
  ContourPath path;
  for (const ContourPoint& p : points) path.points[static_cast<std::size_t>(path.count++)] = p;
  return path;
}

// Points along a straight line from `from` in direction (ux, uy), `step` apart.
ContourPath straight_path(ContourPoint from, float ux, float uy, float step,
                          std::int32_t segments) {
  std::vector<ContourPoint> points;
  for (std::int32_t k = 0; k <= segments; ++k) {
    const float t = step * static_cast<float>(k);
    points.push_back({from.x + t * ux, from.y + t * uy});
  }
  return path_of(points);
}

// A labelled first level; the grid is read only by the spacing test of later levels.
ContourLevelDrawing labelled_level(float width, float height) {
  ContourLevelDrawing level;
  level.level = 1;
  level.value = 20.0F;
  level.previous_value = 20.0F;
  level.labelled = true;
  level.decimals = -1;
  level.label_width = width;
  level.label_height = height;
  return level;
}

const std::vector<float> NO_VALUES(4, 0.0F);
const ContourGrid UNUSED_GRID = ContourGrid::spanning({NO_VALUES, 2, 2, 2, 0, 0, 1, 1});

void expect_event(const PenEvent& e, PenEvent::Kind kind, float x, float y) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_NEAR(e.x, x, TOL);
  EXPECT_NEAR(e.y, y, TOL);
}

TEST(ContourDraw, SinglePointDrawsNothing) {
  PenRecorder pen;
  draw_contour_path(path_of({{1, 1}}), UNUSED_GRID, labelled_level(0.3F, 0.1F), pen);
  EXPECT_TRUE(pen.events.empty());
}

TEST(ContourDraw, UnlabelledLevelIsOnePolyline) {
  ContourLevelDrawing level = labelled_level(0.3F, 0.1F);
  level.labelled = false;
  PenRecorder pen;
  draw_contour_path(straight_path({0, 0}, 1, 0, 1, 40), UNUSED_GRID, level, pen);
  ASSERT_EQ(pen.events.size(), 41U);
  expect_event(pen.events[0], PenEvent::move, 0, 0);
  for (std::size_t k = 1; k <= 40; ++k) {
    expect_event(pen.events[k], PenEvent::draw, static_cast<float>(k), 0);
  }
}

TEST(ContourDraw, LabelSitsCentredInAGapAndNeverReadsRightToLeft) {
  // Four unit segments: the first point at or beyond 40 % (1.6) is point 2, at distance 2.
  // The label needs 0.3: the walk along the next segment stops at its second fifth (0.4), and
  // the gap ends at e = m + 0.3 u.
  const float w = 0.3F;
  const float h = 0.1F;
  struct Direction {
    float ux, uy;
  };
  for (const Direction u : std::vector<Direction>{
           {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {-0.6F, 0.8F}, {0.6F, -0.8F}, {-0.8F, -0.6F}}) {
    SCOPED_TRACE(testing::Message() << "direction " << u.ux << ", " << u.uy);
    const ContourPoint start{3, 3};
    const auto along = [&](float t) {
      return ContourPoint{start.x + t * u.ux, start.y + t * u.uy};
    };
    PenRecorder pen;
    draw_contour_path(straight_path(start, u.ux, u.uy, 1, 4), UNUSED_GRID, labelled_level(w, h),
                      pen);
    const std::vector<PenEvent>& ev = pen.events;
    ASSERT_EQ(ev.size(), 8U);
    expect_event(ev[0], PenEvent::move, along(0).x, along(0).y);
    expect_event(ev[1], PenEvent::draw, along(1).x, along(1).y);
    expect_event(ev[2], PenEvent::draw, along(2).x, along(2).y);
    ASSERT_EQ(ev[3].kind, PenEvent::number);
    EXPECT_EQ(ev[4].kind, PenEvent::select);
    expect_event(ev[5], PenEvent::move, along(2.3F).x, along(2.3F).y);
    expect_event(ev[6], PenEvent::draw, along(3).x, along(3).y);
    expect_event(ev[7], PenEvent::draw, along(4).x, along(4).y);

    const PenEvent& label = ev[3];
    EXPECT_EQ(label.value, 20.0F);
    EXPECT_EQ(label.decimals, -1);
    EXPECT_EQ(label.height, h);
    EXPECT_GE(label.angle, -90.0F);
    EXPECT_LE(label.angle, 90.0F);
    // Reading direction r and the text's upward normal n. The text runs along the line,
    // forwards or backwards; its mid-height line lies on the contour line and starts half a
    // height in from the end of the gap it reads from.
    const float a = label.angle * 3.14159265F / 180.0F;
    const float rx = std::cos(a);
    const float ry = std::sin(a);
    const bool forwards = rx * u.ux + ry * u.uy > 0.0F;
    EXPECT_NEAR(std::fabs(rx * u.ux + ry * u.uy), 1.0F, TOL);
    if (u.ux != 0.0F) {
      EXPECT_EQ(forwards, u.ux > 0.0F);
    }
    const ContourPoint from = forwards ? along(2) : along(2.3F);
    EXPECT_NEAR(label.x - h / 2 * ry, from.x + h / 2 * rx, TOL);
    EXPECT_NEAR(label.y + h / 2 * rx, from.y + h / 2 * ry, TOL);
  }
}

TEST(ContourDraw, LabelGoesToTheFirstStraightEnoughPointFromFortyPercentOn) {
  // A straight line with a kink: points 3 and 4 lie at or beyond 40 % (2.97) but the line
  // bends within a label width (0.9) of them; point 5 is the first admissible one.
  const ContourPath path =
      path_of({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3.5F, 0.5F}, {4, 0}, {5, 0}, {6, 0}, {7, 0}});
  PenRecorder pen;
  draw_contour_path(path, UNUSED_GRID, labelled_level(0.9F, 0.2F), pen);
  const std::vector<PenEvent>& ev = pen.events;
  ASSERT_EQ(ev.size(), 12U);
  expect_event(ev[0], PenEvent::move, 0, 0);
  for (std::size_t k = 1; k <= 5; ++k) {
    expect_event(ev[k], PenEvent::draw, path.points[k].x, path.points[k].y);
  }
  expect_event(ev[6], PenEvent::number, 4.1F, -0.1F);
  EXPECT_EQ(ev[6].angle, 0.0F);
  EXPECT_EQ(ev[7].kind, PenEvent::select);
  expect_event(ev[8], PenEvent::move, 4.9F, 0);
  expect_event(ev[9], PenEvent::draw, 5, 0);
  expect_event(ev[10], PenEvent::draw, 6, 0);
  expect_event(ev[11], PenEvent::draw, 7, 0);
}

TEST(ContourDraw, ShortLinesCarryNoLabelAndLongOnesOnlyOne) {
  struct Case {
    float width;
    std::int32_t segments;  // each 0.25 long
    std::size_t labels;
  };
  for (const Case c : std::vector<Case>{
           {0.75F, 10, 0},  // exactly 10/3 of the width: never more than 2 widths left
           {1.0F, 13, 0},   // just under 10/3 of the width
           {1.0F, 16, 1},   // 4 widths: the label stands at 1.75, 2.25 before the end
           {0.5F, 160, 1},  // 80 widths: still a single label
       }) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << ", segments " << c.segments);
    PenRecorder pen;
    draw_contour_path(straight_path({0, 0}, 1, 0, 0.25F, c.segments), UNUSED_GRID,
                      labelled_level(c.width, 0.1F), pen);
    const std::vector<PenEvent> labels = pen.numbers();
    ASSERT_EQ(labels.size(), c.labels);
  }
  PenRecorder pen;
  draw_contour_path(straight_path({0, 0}, 1, 0, 0.25F, 16), UNUSED_GRID, labelled_level(1.0F, 0.1F),
                    pen);
  EXPECT_NEAR(pen.numbers()[0].x, 1.75F + 0.05F, TOL);
}

TEST(ContourDraw, LaterLevelsAreLabelledOnlyWhereTheLinesAreNotCrowded) {
  // Values c (j - 1) on a grid one inch apart, the line at y = 0.5 from x = 0 to 8, levels 10
  // apart, labels 0.2 high: neighbouring lines are 10 / c inches apart and a label needs 0.18.
  struct Case {
    const char* name;
    std::int32_t level;
    float c;
    bool missing_row;
    std::size_t labels;
  };
  for (const Case k : std::vector<Case>{
           {"first level: no spacing test", 1, 100.0F, false, 1},
           {"lines 0.1 apart", 2, 100.0F, false, 0},
           {"lines 0.2 apart", 2, 50.0F, false, 1},
           {"lines 1 apart", 3, 10.0F, false, 1},
           {"missing node in the cell under the point", 2, 10.0F, true, 0},
       }) {
    SCOPED_TRACE(k.name);
    std::vector<float> values;
    for (std::int32_t j = 1; j <= 3; ++j) {
      for (std::int32_t i = 1; i <= 9; ++i) {
        values.push_back(j == 2 && k.missing_row ? 9.5E34F : k.c * static_cast<float>(j - 1));
      }
    }
    const ContourGrid grid = ContourGrid::spanning({values, 9, 9, 3, 0, 0, 8, 2});
    ContourLevelDrawing level = labelled_level(0.5F, 0.2F);
    level.level = k.level;
    level.value = 0.5F * k.c;
    level.previous_value = level.value - 10.0F;
    PenRecorder pen;
    draw_contour_path(straight_path({0, 0.5F}, 1, 0, 1, 8), grid, level, pen);
    EXPECT_EQ(pen.numbers().size(), k.labels);
  }
}

TEST(ContourDraw, LineSpacingIsMeasuredInInchesInTheCellAboveAndRightOfThePoint) {
  // A grid of 9 x 3 nodes, columns 1 inch apart and rows `row_gap` inches apart; a second
  // level 10 above the first, labels 0.2 high (a label needs lines 0.18 apart). The line runs
  // from x = 0 to 8 at height line_y, so the first attempt is made at the point x = 4.
  struct Case {
    const char* name;
    float row_gap;
    float line_y;
    float (*value)(std::int32_t i, std::int32_t j);
    std::size_t labels;
  };
  for (const Case k : std::vector<Case>{
           // On the row line y = 1 the cell above counts: rows 2 -> 3 rise by 100 (lines 0.1
           // apart), while rows 1 -> 2 below rise by only 10.
           {"crowded above a row line", 1.0F, 1.0F,
            [](std::int32_t, std::int32_t j) { return j == 1   ? 0.0F
                                                      : j == 2 ? 10.0F
                                                               : 110.0F; },
            0},
           {"room above a row line", 1.0F, 1.0F,
            [](std::int32_t, std::int32_t j) { return j == 1   ? 0.0F
                                                      : j == 2 ? 100.0F
                                                               : 110.0F; },
            1},
           // Rows half an inch apart: a rise of 40 per row is 80 per inch, lines 0.125 apart.
           {"rise per inch upwards", 0.5F, 0.25F,
            [](std::int32_t, std::int32_t j) { return 40.0F * static_cast<float>(j - 1); }, 0},
           // The same rise per column, columns an inch apart: lines 0.25 apart.
           {"rise per inch across", 0.5F, 0.25F,
            [](std::int32_t i, std::int32_t) { return 40.0F * static_cast<float>(i - 1); }, 1},
       }) {
    SCOPED_TRACE(k.name);
    std::vector<float> values;
    for (std::int32_t j = 1; j <= 3; ++j) {
      for (std::int32_t i = 1; i <= 9; ++i) values.push_back(k.value(i, j));
    }
    const ContourGrid grid = ContourGrid::spanning({values, 9, 9, 3, 0, 0, 8, 2.0F * k.row_gap});
    ContourLevelDrawing level = labelled_level(0.5F, 0.2F);
    level.level = 2;
    level.value = 20.0F;
    level.previous_value = 10.0F;
    PenRecorder pen;
    draw_contour_path(straight_path({0, k.line_y}, 1, 0, 1, 8), grid, level, pen);
    EXPECT_EQ(pen.numbers().size(), k.labels);
  }
}

}  // namespace
}  // namespace kaldor
