// Rounding to whole numbers and grid indices, and the test for non-finite field values.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "core/grid.h"
#include "core/whole_numbers.h"

namespace kaldor {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NAN_VALUE = std::numeric_limits<float>::quiet_NaN();

// Halves go away from zero in nearest_whole and nearest_index, while whole_part_index drops the
// fraction toward zero, so -0.5 gives -1 and 0. Values past the int range, infinity included, are
// held at ±1000000000, and NaN at -1000000000.
TEST(WholeNumbers, HalvesGoAwayFromZeroAndIndicesAreHeldFarOutsideTheGrid) {
  struct Case {
    float value;
    float nearest;
    std::int32_t index;
    std::int32_t whole_part;
  };
  const Case cases[] = {
      {2.5F, 3.0F, 3, 2},
      {-2.5F, -3.0F, -3, -2},
      {1.4999999F, 1.0F, 1, 1},
      {-0.5F, -1.0F, -1, 0},
      {30.7F, 31.0F, 31, 30},
      {1.0e10F, 1.0e10F, 1000000000, 1000000000},
      {-3.0e38F, -3.0e38F, -1000000000, -1000000000},
      {INF, INF, 1000000000, 1000000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearest_whole(c.value), c.nearest) << c.value;
    EXPECT_EQ(nearest_index(c.value), c.index) << c.value;
    EXPECT_EQ(whole_part_index(c.value), c.whole_part) << c.value;
  }
  EXPECT_EQ(nearest_index(NAN_VALUE), -1000000000);
  EXPECT_EQ(whole_part_index(NAN_VALUE), -1000000000);
}

// 3.0e38 is near the largest float yet finite, so the filled field passes; each copy spoils one
// node, at (1,1), inside or at (31,31), with one non-finite value.
TEST(AllFinite, FindsAnInfinityOrANaNAnywhereInTheField) {
  Field field;
  field.fill(3.0e38F);
  EXPECT_TRUE(all_finite(field));
  for (const auto& [i, j] : {std::pair{1, 1}, std::pair{17, 9}, std::pair{31, 31}}) {
    for (const float bad : {INF, -INF, NAN_VALUE}) {
      Field spoilt = field;
      spoilt(i, j) = bad;
      EXPECT_FALSE(all_finite(spoilt)) << bad << " at (" << i << ", " << j << ")";
    }
  }
}

}  // namespace
}  // namespace kaldor
