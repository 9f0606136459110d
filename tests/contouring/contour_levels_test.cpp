// Choice of contour levels: whole multiples of the interval strictly inside the grid's range.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "contouring/contour.h"

namespace kaldor {
namespace {

struct LevelCase {
  const char* name;
  std::vector<float> values;
  float interval;
  std::vector<float> expected;
};

std::vector<float> levels_of(const std::vector<float>& values, std::int32_t nx, std::int32_t ny,
                             float interval) {
  LevelValues level_values;
  std::int32_t level_count = -7;
  contour_levels(values, nx, ny, nx, ny, interval, level_values, level_count);
  std::vector<float> levels;
  for (std::int32_t k = 1; k <= level_count; ++k) levels.push_back(level_values(k));
  return levels;
}

TEST(ContourLevels, MultiplesOfTheIntervalStrictlyInsideTheRange) {
  const float M = MISSING_VALUE;
  const std::vector<LevelCase> cases = {
      {"positive range", {3.2F, 15.0F, 47.9F, 30.0F}, 10.0F, {10, 20, 30, 40}},
      {"range across zero", {-17.5F, 0.0F, 22.0F, 5.0F}, 10.0F, {-10, 0, 10, 20}},
      {"ends on multiples", {0.0F, 40.0F, 20.0F, 10.0F}, 10.0F, {10, 20, 30}},
      {"negative end on a multiple", {-20.0F, -5.0F, 1.0F, -3.0F}, 10.0F, {-20, -10, 0}},
      {"zmax equal to the first level", {3.0F, 10.0F, 4.0F, 10.0F}, 10.0F, {}},
      {"missing values ignored", {M, 3.2F, 1.0E35F, 47.9F}, 10.0F, {10, 20, 30, 40}},
      {"all values missing", {M, M, M, M}, 10.0F, {}},
      {"flat grid", {5.0F, 5.0F, 5.0F, 5.0F}, 1.0F, {}},
  };
  for (const LevelCase& c : cases) {
    EXPECT_EQ(levels_of(c.values, 2, 2, c.interval), c.expected) << c.name;
  }
}

TEST(ContourLevels, NeverMoreThanFiftyOneLevels) {
  const std::vector<float> values = {0.0F, 1000.0F, 500.0F, 250.0F};
  const std::vector<float> levels = levels_of(values, 2, 2, 1.0F);
  ASSERT_EQ(levels.size(), 51U);
  EXPECT_EQ(levels.front(), 1.0F);
  EXPECT_EQ(levels.back(), 51.0F);
}

TEST(ContourLevels, ReadsOnlyThePartOfTheArrayInUse) {
  // A 3 x 2 part of an array 4 values wide: the fourth column (99) and the third row are
  // outside the part and must not widen the range.
  const std::vector<float> values = {12.0F,  15.0F,  18.0F,  99.0F,  //
                                     14.0F,  16.0F,  26.0F,  99.0F,  //
                                     -50.0F, -50.0F, -50.0F, -50.0F};
  LevelValues level_values;
  std::int32_t level_count = 0;
  contour_levels(values, 4, 3, 3, 2, 5.0F, level_values, level_count);
  ASSERT_EQ(level_count, 3);
  EXPECT_EQ(level_values(1), 15.0F);
  EXPECT_EQ(level_values(3), 25.0F);
}

}  // namespace
}  // namespace kaldor
