// Choice of contour levels: whole multiples of the interval strictly inside the grid's range.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "contouring/contour.h"

namespace kaldor {
namespace {

// One table row: a 2 x 2 grid of values, the interval, and the levels expected in ascending order.
struct LevelCase {
  const char* name;
  std::vector<float> values;
  float interval;
  std::vector<float> expected;
};

// Runs contour_levels on an nx by ny grid whose array width equals nx, and copies out the levels
// it found.
std::vector<float> levels_of(const std::vector<float>& values, std::int32_t nx, std::int32_t ny,
                             float interval) {
  ContourLevels found;
  // count starts at a value contour_levels is expected to overwrite, so the result comes from the
  // call and not from a default.
  found.count = -7;
  contour_levels({values, nx, nx, ny}, interval, found);
  std::vector<float> levels;
  // Level storage is indexed from 1 to count.
  for (std::int32_t k = 1; k <= found.count; ++k) levels.push_back(found.values(k));
  return levels;
}

TEST(ContourLevels, MultiplesOfTheIntervalStrictlyInsideTheRange) {
  const float M = MISSING_VALUE;
  // Levels lie strictly between zmin and zmax, but a negative zmin on a multiple is kept (-20
  // case). Values from MISSING_VALUE up, such as 1.0E35, are skipped, so a range of 3.2 to 47.9
  // gives 10 to 40.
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

// 0 to 1000 at interval 1 would give 999 levels; the list stops after the 51st, at 51.
TEST(ContourLevels, NeverMoreThanFiftyOneLevels) {
  const std::vector<float> values = {0.0F, 1000.0F, 500.0F, 250.0F};
  const std::vector<float> levels = levels_of(values, 2, 2, 1.0F);
  ASSERT_EQ(levels.size(), 51U);
  EXPECT_EQ(levels.front(), 1.0F);
  EXPECT_EQ(levels.back(), 51.0F);
}

// A negative interval gives 51 levels stepping down from the first level, whatever the grid's
// range.
TEST(ContourLevels, ANegativeIntervalRunsDownFromTheFirstLevelOfTheSameRule) {
  struct Case {
    const char* name;
    std::vector<float> values;
    float first;  // the first level; the rest run down from it, 51 in all
  };
  const Case cases[] = {
      // zmin >= 0: 3.2 / -10 + 1 cut towards 0 is 0, so the first level is 0, below every value.
      {"positive range", {3.2F, 15.0F, 47.9F, 30.0F}, 0.0F},
      // zmin < 0: -17.5 / -10 cut towards 0 is 1, so the first level is -10, inside the range.
      {"range across zero", {-17.5F, 0.0F, 22.0F, 5.0F}, -10.0F},
  };
  for (const Case& c : cases) {
    const std::vector<float> levels = levels_of(c.values, 2, 2, -10.0F);
    ASSERT_EQ(levels.size(), 51U) << c.name;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      EXPECT_EQ(levels[k], c.first - 10.0F * static_cast<float>(k)) << c.name << " level " << k;
    }
  }
  // A zero interval yields no levels.
  EXPECT_TRUE(levels_of({3.2F, 15.0F, 47.9F, 30.0F}, 2, 2, 0.0F).empty());
}

// needed is the level count the interval would give; sufficient is the interval suggested to keep
// within the limit.
struct ShortfallCase {
  const char* name;
  std::vector<float> values;
  float interval;
  double needed;  // 0: every level fits
  float sufficient;
};

TEST(ContourLevelShortfall, LevelsNeededBeyondTheLimitAndAnIntervalThatDrawsThemAll) {
  // 0 to 53 at interval 1 gives levels 1 to 52, one over 51. From -30, itself a multiple, to 6.75
  // at 0.25 gives 148 levels, and interval 1 gives 37. Negative and zero intervals report no
  // shortfall.
  const std::vector<ShortfallCase> cases = {
      {"fits", {0.0F, 1000.0F, 500.0F, 250.0F}, 100.0F, 0.0, 0.0F},
      {"exactly the limit", {0.0F, 52.0F, 10.0F, 20.0F}, 1.0F, 0.0, 0.0F},
      {"one too many", {0.0F, 53.0F, 10.0F, 20.0F}, 1.0F, 52.0, 2.0F},
      {"many", {0.0F, 1000.0F, 500.0F, 250.0F}, 1.0F, 999.0, 20.0F},
      {"below zero", {-30.0F, 7.0F, 0.0F, 1.0F}, 0.25F, 148.0, 1.0F},  // -30 to 6.75
      {"negative interval", {0.0F, 1000.0F, 500.0F, 250.0F}, -1.0F, 0.0, 0.0F},
      {"zero interval", {0.0F, 1000.0F, 500.0F, 250.0F}, 0.0F, 0.0, 0.0F},
  };
  for (const ShortfallCase& c : cases) {
    const std::optional<LevelShortfall> shortfall =
        contour_level_shortfall({c.values, 2, 2, 2}, c.interval);
    if (c.needed == 0.0) {
      EXPECT_FALSE(shortfall.has_value()) << c.name;
      continue;
    }
    ASSERT_TRUE(shortfall.has_value()) << c.name;
    EXPECT_EQ(shortfall->needed, c.needed) << c.name;
    EXPECT_EQ(shortfall->sufficient_interval, c.sufficient) << c.name;
    // The suggested interval keeps every level it makes.
    EXPECT_FALSE(contour_level_shortfall({c.values, 2, 2, 2}, c.sufficient).has_value()) << c.name;
  }
}

// About 1.0E30 levels are counted as a double rather than generated; 0.02 is the suggested
// interval.
TEST(ContourLevelShortfall, AnIntervalFarTooSmallIsCountedWithoutListingItsLevels) {
  const std::vector<float> values = {0.0F, 1.0F, 0.5F, 0.25F};
  const std::optional<LevelShortfall> shortfall =
      contour_level_shortfall({values, 2, 2, 2}, 1.0E-30F);
  ASSERT_TRUE(shortfall.has_value());
  EXPECT_NEAR(shortfall->needed, 1.0E30, 1.0E24);
  EXPECT_EQ(shortfall->sufficient_interval, 0.02F);
}

// The array is 4 wide but the view is 3 by 2, giving a range of 12 to 26 and levels 15, 20, 25.
TEST(ContourLevels, ReadsOnlyThePartOfTheArrayInUse) {
  // A 3 x 2 part of an array 4 values wide: the fourth column (99) and the third row are
  // outside the part and must not widen the range.
  const std::vector<float> values = {12.0F,  15.0F,  18.0F,  99.0F,  //
                                     14.0F,  16.0F,  26.0F,  99.0F,  //
                                     -50.0F, -50.0F, -50.0F, -50.0F};
  ContourLevels levels;
  contour_levels({values, 4, 3, 2}, 5.0F, levels);
  ASSERT_EQ(levels.count, 3);
  EXPECT_EQ(levels.values(1), 15.0F);
  EXPECT_EQ(levels.values(3), 25.0F);
}

}  // namespace
}  // namespace kaldor
