// A results file field's value without the text: the same number as writing the field and
// reading it back, for every kind of value, and refused where the field cannot hold it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "core/errors.h"
#include "formats/fixed_field.h"
#include "formats/results_file.h"

namespace kaldor {
namespace {

// What the results file's writer and reader make of the value.
bool through_text(float value, std::int32_t decimals, float& read) {
  const std::string written = format_fixed_real(value, 9, decimals);
  if (written.find('*') != std::string::npos) return false;
  return parse_fixed_real(written, decimals, read);
}

void expect_same_as_text(float value, std::int32_t decimals) {
  float read = 0.0F;
  if (!through_text(value, decimals, read)) {
    EXPECT_THROW(value_as_written(value, decimals), KaldorError) << value;
    return;
  }
  const float fast = value_as_written(value, decimals);
  ASSERT_EQ(std::bit_cast<std::uint32_t>(fast), std::bit_cast<std::uint32_t>(read))
      << std::hexfloat << value << " with " << decimals << " decimals: " << fast << " vs " << read;
}

TEST(ValueAsWritten, IsTheNumberTheResultsFileReadsBack) {
  // Halfway cases (rounded to even by the writer), signs, zeros and the field's edges.
  for (float value :
       {0.0F,         -0.0F,   0.125F,     0.375F,      -0.125F,    0.00005F,    -0.00005F,
        1e-30F,       -1e-30F, 999999.99F, 999999.996F, -99999.99F, -99999.996F, 99999.9999F,
        -9999.99995F, 1e7F,    3e38F,      -3e38F,      2.5F,       1234.5678F}) {
    for (std::int32_t decimals : {1, 2, 4}) expect_same_as_text(value, decimals);
  }
  EXPECT_THROW(value_as_written(NAN, 2), KaldorError);
  EXPECT_THROW(value_as_written(INFINITY, 4), KaldorError);

  // Random floats over the magnitudes a run writes, and random bit patterns.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> exponent(-8.0F, 7.0F);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int n = 0; n < 20000; ++n) {
    const float value = (n % 2 ? -1.0F : 1.0F) * std::pow(10.0F, exponent(random));
    expect_same_as_text(value, n % 3 == 0 ? 2 : 4);
    const float any = std::bit_cast<float>(bits(random));
    if (std::isfinite(any)) expect_same_as_text(any, n % 3 == 0 ? 2 : 4);
  }
  // Values near halfway at four decimals, where rounding is decided by the last bits.
  for (int n = -10000; n < 10000; ++n) {
    const float value = (static_cast<float>(n) + 0.5F) / 10000.0F;
    expect_same_as_text(value, 4);
    expect_same_as_text(std::nextafter(value, 1.0F), 4);
    expect_same_as_text(std::nextafter(value, -1.0F), 4);
  }
}

}  // namespace
}  // namespace kaldor
