// Fixed-decimal writing by integer arithmetic against C's "%.*f" of the same value, which the
// results and model files were written with before: the same characters for every value,
// the same asterisks, and reals read back from the written fields unchanged.
#include "formats/fixed_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "formats/fixed_field.h"

namespace kaldor {
namespace {

// The field as "%.*f" gives it, with the field rules: no sign on a value that shows as zero,
// the 0 before the point dropped only when the field is too narrow, asterisks when it does
// not fit.
std::string printf_field(float value, std::int32_t width, std::int32_t decimals) {
  if (width < 1) return {};
  const std::string stars(static_cast<std::size_t>(width), '*');
  if (!std::isfinite(value) || decimals < 0) return stars;
  char buffer[64];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(decimals),
                                   static_cast<double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) return stars;
  std::string text(buffer, static_cast<std::size_t>(length));
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (text.size() > static_cast<std::size_t>(width)) {
    if (text.rfind("0.", 0) == 0) {
      text.erase(0, 1);
    } else if (text.rfind("-0.", 0) == 0) {
      text.erase(1, 1);
    }
  }
  if (text.size() > static_cast<std::size_t>(width)) return stars;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

std::string written(float value, std::int32_t width, std::int32_t decimals) {
  std::string text;
  append_fixed_real(text, value, width, decimals);
  return text;
}

TEST(FixedDecimal, EdgeValuesAsPrintfWritesThem) {
  const float max = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float values[] = {
      0.0F,   -0.0F,       0.125F,        0.375F,        -0.125F,        2.5F,        3.5F,
      0.005F, -0.005F,     0.045F,        999999.99F,    9999999.0F,     -999999.9F,  0.5F,
      -0.5F,  0.05F,       -0.05F,        0.0001F,       -0.00005F,      1e-20F,      -1e-20F,
      tiny,   -tiny,       2147483520.0F, 2147483648.0F, -2147483648.0F, 3e38F,       max,
      -max,   16777217.0F, 1e9F,          123456.789F,   1.0F / 3.0F,    2.0F / 3.0F, 1e-45F};
  for (float value : values) {
    for (std::int32_t decimals : {0, 1, 2, 3, 4, 5, 8, 9, 10, 12, 20, 40, 60}) {
      for (std::int32_t width : {1, 3, 5, 9, 12, 40, 70}) {
        EXPECT_EQ(written(value, width, decimals), printf_field(value, width, decimals))
            << "value " << value << ", width " << width << ", decimals " << decimals;
        EXPECT_EQ(fixed_real_fits(value, width, decimals),
                  printf_field(value, width, decimals).find('*') == std::string::npos)
            << "value " << value << ", width " << width << ", decimals " << decimals;
      }
    }
  }
  const float not_finite[] = {std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN()};
  for (float value : not_finite) {
    EXPECT_EQ(written(value, 9, 2), "*********");
    EXPECT_FALSE(fixed_real_fits(value, 9, 2));
  }
  EXPECT_EQ(written(1.0F, 9, -1), "*********");
  EXPECT_EQ(written(1.0F, 0, 2), "");
}

// Random bit patterns (every exponent) and random values of the results file's own ranges,
// in its fields (9.1, 9.2, 9.4) and in others. bench/bench_results_file checks millions more.
TEST(FixedDecimal, RandomValuesAsPrintfWritesThem) {
  std::mt19937 random(20261214);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_real_distribution<float> temperature(-50.0F, 1200.0F);
  std::uniform_real_distribution<float> stream(-2.0F, 2.0F);
  std::uniform_int_distribution<std::int32_t> any_decimals(0, 12);
  std::int32_t mismatches = 0;
  for (std::int32_t k = 0; k < 200000 && mismatches < 10; ++k) {
    const float from_bits = std::bit_cast<float>(any_bits(random));
    const std::int32_t d = any_decimals(random);
    const struct {
      float value;
      std::int32_t width;
      std::int32_t decimals;
    } cases[] = {{from_bits, 9, 2},
                 {from_bits, 20, d},
                 {temperature(random), 9, 2},
                 {stream(random), 9, 4},
                 {temperature(random) * 20.0F, 9, 1}};
    for (const auto& c : cases) {
      const std::string ours = written(c.value, c.width, c.decimals);
      const std::string theirs = printf_field(c.value, c.width, c.decimals);
      if (ours != theirs) {
        ++mismatches;
        ADD_FAILURE() << std::bit_cast<std::uint32_t>(c.value) << " in " << c.width << "."
                      << c.decimals << ": \"" << ours << "\", printf \"" << theirs << "\"";
      }
    }
  }
}

// A written field reads back as the value strtof finds in the same characters: the reader's
// short way for the writers' fields rounds as the general one does.
TEST(FixedDecimal, WrittenFieldsReadBackAsStrtofReadsThem) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> values(-3000.0F, 3000.0F);
  for (std::int32_t k = 0; k < 50000; ++k) {
    const float value = values(random) / static_cast<float>(1 + k % 1000);
    for (std::int32_t decimals : {1, 2, 4}) {
      const std::string field = written(value, 9, decimals);
      if (field[0] == '*') continue;
      float read = 0.0F;
      ASSERT_TRUE(parse_fixed_real(field, decimals, read)) << field;
      const float expected = std::strtof(field.c_str(), nullptr);
      ASSERT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(expected))
          << "\"" << field << "\"";
    }
  }
}

}  // namespace
}  // namespace kaldor
