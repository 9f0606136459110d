// Tracing of contour lines on small grids, checked on the paths the tracer hands over.
// Node (i, j) of every grid here lies at page position (i - 1, j - 1).
#include "contouring/contour_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kaldor {
namespace {

constexpr float M = 9.0E34F;  // a missing node

using Points = std::vector<ContourPoint>;

class PathRecorder : public PathSink {
 public:
  void path_traced(const ContourPath& path) override {
    paths.emplace_back(path.points.begin(), path.points.begin() + path.count);
  }
  std::vector<Points> paths;
};

// A grid given row by row from the bottom (j = 1) up, nodes one inch apart.
struct TestGrid {
  TestGrid(std::int32_t columns, std::vector<std::vector<float>> rows_bottom_up) {
    nx = columns;
    ny = static_cast<std::int32_t>(rows_bottom_up.size());
    for (const auto& row : rows_bottom_up) values.insert(values.end(), row.begin(), row.end());
  }
  ContourGrid grid() const {
    return ContourGrid::spanning(
        {values, nx, nx, ny, 0.0F, 0.0F, static_cast<float>(nx - 1), static_cast<float>(ny - 1)});
  }
  std::vector<Points> trace(float cv, std::int32_t path_limit = CONTOUR_PATH_POINTS) const {
    const ContourGrid g = grid();
    ContourTracer tracer(g);
    PathRecorder recorder;
    tracer.trace_level(cv, recorder, path_limit);
    return recorder.paths;
  }
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  std::vector<float> values;
};

TestGrid grid_of(std::int32_t nx, std::int32_t ny, float (*f)(std::int32_t, std::int32_t)) {
  std::vector<std::vector<float>> rows;
  for (std::int32_t j = 1; j <= ny; ++j) {
    std::vector<float> row;
    for (std::int32_t i = 1; i <= nx; ++i) row.push_back(f(i, j));
    rows.push_back(row);
  }
  return TestGrid(nx, rows);
}

void expect_points(const Points& actual, const Points& expected, float tolerance = 1.0E-5F) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(actual[k].x, expected[k].x, tolerance) << "point " << k;
    EXPECT_NEAR(actual[k].y, expected[k].y, tolerance) << "point " << k;
  }
}

TEST(ContourTrace, RampAlongIGivesOneVerticalLinePerLevelFromTopToBottom) {
  // 5, 15, 25, 35, 45 along every row: each level crosses every row half-way between nodes.
  const TestGrid ramp = grid_of(5, 4, [](std::int32_t i, std::int32_t) { return 10.0F * i - 5; });
  for (std::int32_t level = 1; level <= 4; ++level) {
    const float x = static_cast<float>(level) - 0.5F;
    const std::vector<Points> paths = ramp.trace(10.0F * level);
    ASSERT_EQ(paths.size(), 1U) << "level " << level;
    expect_points(paths[0], {{x, 3}, {x, 2}, {x, 1}, {x, 0}});
  }
}

TEST(ContourTrace, LevelsOutsideTheOpenRangeHaveNoLines) {
  const TestGrid ramp = grid_of(5, 4, [](std::int32_t i, std::int32_t) { return 10.0F * i - 5; });
  EXPECT_TRUE(ramp.trace(5.0F).empty());
  EXPECT_TRUE(ramp.trace(45.0F).empty());
  EXPECT_TRUE(ramp.trace(60.0F).empty());
  const TestGrid flat = grid_of(4, 4, [](std::int32_t, std::int32_t) { return 7.0F; });
  EXPECT_FALSE(ContourTracer(flat.grid()).has_range());
  EXPECT_TRUE(flat.trace(7.0F).empty());
}

TEST(ContourTrace, HumpGivesClosedLinesEndingWhereTheyBegan) {
  // 100 at the centre node (4, 4), falling by 10 per squared node distance.
  const TestGrid hump = grid_of(7, 7, [](std::int32_t i, std::int32_t j) {
    return 100.0F - 10.0F * static_cast<float>((i - 4) * (i - 4) + (j - 4) * (j - 4));
  });
  for (const float cv : {95.0F, 85.0F, 75.0F, 55.0F, 35.0F}) {
    const std::vector<Points> paths = hump.trace(cv);
    ASSERT_EQ(paths.size(), 1U) << cv;
    const Points& line = paths[0];
    ASSERT_GE(line.size(), 5U) << cv;
    EXPECT_EQ(line.front().x, line.back().x) << cv;
    EXPECT_EQ(line.front().y, line.back().y) << cv;
    // Every crossing but the closing one is a different point.
    for (std::size_t a = 0; a + 1 < line.size(); ++a) {
      for (std::size_t b = a + 1; b + 1 < line.size(); ++b) {
        EXPECT_FALSE(line[a].x == line[b].x && line[a].y == line[b].y) << cv;
      }
    }
  }
  // Level 85 encloses the centre and its four neighbours (90): three crossings around each
  // of the four arms. The scan meets it first on the edge from node (2, 4), value 60, to
  // node (3, 4), value 90: five sixths of the way along.
  const Points line = hump.trace(85.0F)[0];
  EXPECT_EQ(line.size(), 13U);
  EXPECT_NEAR(line[0].x, 1.0F + 5.0F / 6.0F, 1.0E-5F);
  EXPECT_EQ(line[0].y, 3.0F);
}

TEST(ContourTrace, NodeOnTheLevelIsEnclosedByASmallClosedLine) {
  // Node (3, 3) holds the level itself and counts as above it; node (5, 5) = 100 keeps the
  // level strictly inside the grid's range. eps = 100 x 1.1 x 0.0002 = 0.022, so each crossing
  // lies 0.022 / 50.022 of a node spacing from node (3, 3), at page (2, 2).
  std::vector<std::vector<float>> rows(5, std::vector<float>(5, 0.0F));
  rows[2][2] = 50.0F;
  rows[4][4] = 100.0F;
  const TestGrid grid(5, rows);
  const std::vector<Points> paths = grid.trace(50.0F);
  ASSERT_EQ(paths.size(), 2U);
  const float d = 0.022F / 50.022F;
  expect_points(paths[0], {{2 - d, 2}, {2, 2 + d}, {2 + d, 2}, {2, 2 - d}, {2 - d, 2}});
  // Then the corner line around node (5, 5), met on the top row from node (4, 5).
  expect_points(paths[1], {{3.5F, 4}, {4, 3.5F}});
}

struct SaddleCase {
  const char* name;
  std::int32_t nx;
  std::vector<std::vector<float>> rows;
  std::vector<Points> expected;
};

TEST(ContourTrace, SaddleCellsChooseTheirExitByRatiosAndMarks) {
  const std::vector<SaddleCase> cases = {
      // Corners 1..4 hold 1, 0, 1, 0; entered by side 1, r1 = r2 = 1 and nothing is marked:
      // the line leaves by side 4. The second line then comes down through side 3 and, side 4
      // being marked, leaves by side 2.
      {"equal ratios", 2, {{1, 0}, {0, 1}}, {{{0, 0.5F}, {0.5F, 0}}, {{0.5F, 1}, {1, 0.5F}}}},
      // Corner 2 holds 0.4: r2 = 0.2 < r1 = 1, so the line entered by side 1 leaves by side 2.
      {"smaller ratio towards side 2",
       2,
       {{1, 0.4F}, {0, 1}},
       {{{1, 1.0F / 6.0F}, {5.0F / 6.0F, 0}}, {{0.5F, 1}, {0, 0.5F}}}},
      // The saddle is cell (2, 1). The first line, from node (1, 1), crosses its side 4 and
      // leaves by side 3. The line entering by side 1 then finds side 4 marked and side 2
      // not: it leaves by side 2.
      {"side 4 already marked",
       3,
       {{1, 1, 0}, {0, 0, 1}},
       {{{1.5F, 1}, {1, 0.5F}, {0, 0.5F}}, {{2, 0.5F}, {1.5F, 0}}}},
  };
  for (const SaddleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Points> paths = TestGrid(c.nx, c.rows).trace(0.5F);
    ASSERT_EQ(paths.size(), c.expected.size());
    for (std::size_t k = 0; k < paths.size(); ++k) expect_points(paths[k], c.expected[k]);
  }
}

TEST(ContourTrace, MissingCornersEndLinesWithTheirDiagonalPiece) {
  const std::vector<SaddleCase> cases = {
      // Entered by side 1 of cell (2, 1); corner 3 (k2) is missing, corner 4 (k3) is not: the
      // line ends on the diagonal from corner 4 (10) to corner 2 (20).
      {"far corner k2 missing", 3, {{0, 10, 20}, {0, 10, M}}, {{{1.5F, 0.5F}, {1.5F, 0}}}},
      // Entered by side 1 of cell (1, 1); corner 4 (k3) is missing: the diagonal from corner 1
      // (20) to corner 3 (10).
      {"far corner k3 missing", 2, {{20, 10}, {M, 10}}, {{{0.5F, 0.5F}, {0.5F, 0}}}},
      // Both far corners missing: the line is its boundary crossing alone.
      {"both far corners missing", 3, {{0, 10, 20}, {0, M, M}}, {{{1.5F, 0}}}},
  };
  for (const SaddleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Points> paths = TestGrid(c.nx, c.rows).trace(15.0F);
    ASSERT_EQ(paths.size(), c.expected.size());
    for (std::size_t k = 0; k < paths.size(); ++k) expect_points(paths[k], c.expected[k]);
  }
}

TEST(ContourTrace, MissingNodesTakeNoPartInTheRange) {
  // Without the missing node the range is 0..20; a level of 1.0E34 would otherwise lie inside.
  const TestGrid grid(3, {{0, 10, 20}, {0, 10, M}});
  const ContourTracer tracer(grid.grid());
  EXPECT_EQ(tracer.grid_min(), 0.0F);
  EXPECT_EQ(tracer.grid_max(), 20.0F);
  EXPECT_TRUE(grid.trace(1.0E34F).empty());
}

// The segments of a set of paths, each with its ends in a fixed order, sorted.
using Segment = std::pair<std::pair<float, float>, std::pair<float, float>>;
std::vector<Segment> segments_of(const std::vector<Points>& paths) {
  std::vector<Segment> segments;
  for (const Points& path : paths) {
    for (std::size_t k = 1; k < path.size(); ++k) {
      std::pair<float, float> a{path[k - 1].x, path[k - 1].y};
      std::pair<float, float> b{path[k].x, path[k].y};
      if (b < a) std::swap(a, b);
      segments.push_back({a, b});
    }
  }
  std::sort(segments.begin(), segments.end());
  return segments;
}

TEST(ContourTrace, LongLinesAreHandedOverInJoiningPiecesWithNothingLost) {
  // A wavy field with open and closed lines, traced with the full path and with paths cut
  // down to a few points: the same segments must be drawn.
  const TestGrid field = grid_of(14, 11, [](std::int32_t i, std::int32_t j) {
    return std::sin(0.55F * static_cast<float>(i)) * std::cos(0.45F * static_cast<float>(j)) +
           0.05F * static_cast<float>(i);
  });
  for (const float cv : {-0.6F, -0.2F, 0.1F, 0.3F, 0.7F, 1.0F}) {
    const std::vector<Segment> whole = segments_of(field.trace(cv));
    ASSERT_FALSE(whole.empty()) << cv;
    for (const std::int32_t limit : {2, 3, 5}) {
      const std::vector<Points> pieces = field.trace(cv, limit);
      for (const Points& piece : pieces) EXPECT_LE(piece.size(), static_cast<std::size_t>(limit));
      EXPECT_EQ(segments_of(pieces), whole) << "level " << cv << ", limit " << limit;
    }
  }
}

TEST(ContourTrace, LineLongerThanAPathIsDrawnWhole) {
  // On a 130 x 130 grid the line i = 65.5 + 40 sin(2 pi j / 26) zigzags across about 930
  // edges, more than one path holds. Each crossing must appear once, and the pieces must
  // join into one line with two ends.
  const TestGrid wave = grid_of(130, 130, [](std::int32_t i, std::int32_t j) {
    return static_cast<float>(i) - 65.5F -
           40.0F * std::sin(6.2831853F * static_cast<float>(j) / 26.0F);
  });
  std::int32_t crossings = 0;
  const auto above = [&](std::int32_t i, std::int32_t j) {
    return wave.values[static_cast<std::size_t>((j - 1) * 130 + (i - 1))] >= 0.0F;
  };
  for (std::int32_t j = 1; j <= 130; ++j) {
    for (std::int32_t i = 1; i <= 130; ++i) {
      if (i < 130 && above(i, j) != above(i + 1, j)) ++crossings;
      if (j < 130 && above(i, j) != above(i, j + 1)) ++crossings;
    }
  }
  ASSERT_GT(crossings, CONTOUR_PATH_POINTS);

  const std::vector<Points> pieces = wave.trace(0.0F);
  ASSERT_GE(pieces.size(), 2U);
  const std::vector<Segment> segments = segments_of(pieces);
  EXPECT_EQ(static_cast<std::int32_t>(segments.size()), crossings - 1);
  EXPECT_EQ(std::adjacent_find(segments.begin(), segments.end()), segments.end());
  std::map<std::pair<float, float>, std::int32_t> degree;
  for (const Segment& s : segments) {
    ++degree[s.first];
    ++degree[s.second];
  }
  EXPECT_EQ(static_cast<std::int32_t>(degree.size()), crossings);
  std::int32_t ends = 0;
  for (const auto& [point, count] : degree) {
    if (count == 1) ++ends;
    EXPECT_LE(count, 2);
  }
  EXPECT_EQ(ends, 2);
}

}  // namespace
}  // namespace kaldor
