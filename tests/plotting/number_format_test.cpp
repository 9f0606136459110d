/*
 * Tests format_plot_number(value, decimals). It rounds half away from zero and writes no leading
 * blanks. With 0 decimals the number ends in a bare point, and with -1 or fewer it is written
 * whole with no point. A value that rounds to zero carries no sign.
 */
#include "plotting/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace kaldor {
namespace {

struct NumberCase {
  float value;
  std::int32_t decimals;
  const char* expected;
};

TEST(FormatPlotNumber, RoundsHalfAwayFromZeroAndWritesNoBlanks) {
  // Rounding can add a digit, as 9.96 becomes 10.0 and 999.95 becomes 1000.0, and 0.125 and -0.125
  // go to 0.13 and -0.13.
  const NumberCase cases[] = {
      {12.34F, 1, "12.3"},   {12.35F, 1, "12.4"},        {-12.35F, 1, "-12.4"},
      {2500.5F, -1, "2501"}, {-3.5F, -1, "-4"},          {2500.0F, -1, "2500"},
      {2500.4F, 0, "2500."}, {-0.5F, 0, "-1."},          {0.0F, 2, "0.00"},
      {0.05F, 1, "0.1"},     {0.15F, 1, "0.2"},          {0.049F, 1, "0.0"},
      {9.96F, 1, "10.0"},    {99.5F, -1, "100"},         {999.95F, 1, "1000.0"},
      {0.005F, 2, "0.01"},   {1.005F, 2, "1.01"},        {123456.0F, 2, "123456.00"},
      {1.0e-7F, 3, "0.000"}, {3.0e9F, -1, "3000000000"}, {0.125F, 2, "0.13"},
      {-0.125F, 2, "-0.13"}, {7.0F, 4, "7.0000"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(format_plot_number(c.value, c.decimals), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

TEST(FormatPlotNumber, ValueThatRoundsToZeroHasNoSign) {
  EXPECT_EQ(format_plot_number(-0.04F, 1), "0.0");
  EXPECT_EQ(format_plot_number(-0.0F, -1), "0");
  EXPECT_EQ(format_plot_number(-1.0e-9F, 2), "0.00");
}

TEST(FormatPlotNumber, DecimalsBelowMinusOneWriteAWholeNumber) {
  EXPECT_EQ(format_plot_number(41.7F, -3), "42");
}

}  // namespace
}  // namespace kaldor
