// The web build's floating-point to_chars / from_chars (web/std_compat.h) against those of
// the C++ library the program is built with: the same characters for every float tried, the
// same values read back. The page's numbers, pages and tables depend on them.
#include "web/std_compat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace compat = kaldor::std_compat;

std::string library_text(float value, bool scientific) {
  char text[64];
  const auto result =
      scientific ? std::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
                 : std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string compat_text(float value, bool scientific) {
  char text[64];
  const auto result =
      scientific ? compat::to_chars(text, text + sizeof text, value, std::chars_format::scientific)
                 : compat::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

// Both forms of one float, and the text read back as a float and as a double.
void expect_same(float value) {
  for (const bool scientific : {false, true}) {
    const std::string expected = library_text(value, scientific);
    ASSERT_EQ(compat_text(value, scientific), expected)
        << "bits 0x" << std::hex << std::bit_cast<std::uint32_t>(value)
        << (scientific ? " (scientific)" : "");
    if (!std::isfinite(value)) continue;
    const char* first = expected.data();
    const char* last = first + expected.size();
    float f_expected = 0.0F;
    float f_compat = 0.0F;
    double d_expected = 0.0;
    double d_compat = 0.0;
    const auto fe = std::from_chars(first, last, f_expected);
    const auto fc = compat::from_chars(first, last, f_compat);
    const auto de = std::from_chars(first, last, d_expected);
    const auto dc = compat::from_chars(first, last, d_compat);
    ASSERT_EQ(fc.ec, fe.ec) << expected;
    ASSERT_EQ(fc.ptr, fe.ptr) << expected;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(f_compat), std::bit_cast<std::uint32_t>(f_expected))
        << expected;
    ASSERT_EQ(dc.ec, de.ec) << expected;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(d_compat), std::bit_cast<std::uint64_t>(d_expected))
        << expected;
  }
}

TEST(StdCompat, ShortestFloatTextsAreTheLibrarys) {
  // Zeros, the ends of the range, powers of two and ten (where the spacing of floats
  // changes), whole numbers around 2^24, and values a model file or a page holds.
  std::vector<float> values = {0.0F,
                               -0.0F,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN(),
                               0.1F,
                               0.3F,
                               2.5F,
                               100.0F,
                               1.0E7F,
                               1.5E7F,
                               123456784.0F,
                               4294967296.0F,
                               1.0E-4F,
                               9.999999E-5F,
                               31558000.0F};
  for (int e = -149; e <= 127; ++e) {
    const float p = std::ldexp(1.0F, e);
    values.insert(values.end(), {p, std::nextafter(p, 0.0F), std::nextafter(p, 1.0E38F)});
  }
  for (int e = -45; e <= 38; ++e) {
    const float p = std::pow(10.0F, static_cast<float>(e));
    values.insert(values.end(), {p, std::nextafter(p, 0.0F), std::nextafter(p, 1.0E38F)});
  }
  for (std::int32_t n = 16777000; n <= 16777300; ++n) values.push_back(static_cast<float>(n));
  for (std::int32_t n = 0; n <= 30000; ++n) values.push_back(static_cast<float>(n) / 100.0F);
  for (const float v : values) {
    expect_same(v);
    expect_same(-v);
  }
}

TEST(StdCompat, FloatsSpreadOverEveryBitPatternReadTheSame) {
  // One float in every 65537 bit patterns (an odd step, so every exponent and the low bits
  // of the significand all vary): about 65,000 floats of both signs.
  constexpr std::uint64_t STEP = 65537;
  for (std::uint64_t bits = 0; bits <= 0xffffffffULL; bits += STEP) {
    expect_same(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
}

TEST(StdCompat, FixedDecimalsOfDoublesAreTheLibrarys) {
  const std::vector<double> values = {0.0,     -0.0,      0.05,   1.0E-7,  123.4567891,
                                      2.5E-19, 0.125,     0.0625, 1.0E20,  -3.75,
                                      0.3,     1.0 / 3.0, 2.5,    0.00125, 1.0E300};
  for (const double v : values) {
    for (const int decimals : {0, 1, 2, 6, 7, 12, 18}) {
      char expected[512];
      char got[512];
      const auto e = std::to_chars(expected, expected + sizeof expected, v,
                                   std::chars_format::fixed, decimals);
      const auto g = compat::to_chars(got, got + sizeof got, v, std::chars_format::fixed, decimals);
      EXPECT_EQ(std::string(got, g.ptr), std::string(expected, e.ptr)) << v << " " << decimals;
    }
  }
}

TEST(StdCompat, FromCharsStopsAndRefusesAsTheLibraryDoes) {
  // Where the number ends, what is not a number, and what is out of range.
  for (const std::string text :
       {"12.5e3x", "1e",    "1e+",  "-0.0",      ".5",    "5.",     "-",
        "abc",     "",      "1e99", "1e-99",     "0e999", "-1e-60", "3.4028236e38",
        "1.4e-45", "7e-46", "inf",  "-infinity", "nan",   "00012",  "1.5E+2"}) {
    const char* first = text.data();
    const char* last = first + text.size();
    float f_expected = 7.0F;
    float f_compat = 7.0F;
    const auto e = std::from_chars(first, last, f_expected);
    const auto c = compat::from_chars(first, last, f_compat);
    EXPECT_EQ(c.ec, e.ec) << '"' << text << '"';
    EXPECT_EQ(c.ptr - first, e.ptr - first) << '"' << text << '"';
    if (e.ec == std::errc() && !std::isnan(f_expected)) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(f_compat), std::bit_cast<std::uint32_t>(f_expected))
          << '"' << text << '"';
    }
  }
}

TEST(StdCompat, TooSmallABufferIsReported) {
  char text[4];
  const auto result = compat::to_chars(text, text + sizeof text, 123.456F);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, text + sizeof text);
}

}  // namespace
