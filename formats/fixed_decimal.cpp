#include "formats/fixed_decimal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace kaldor {

namespace {

constexpr std::int32_t FAST_DECIMALS = 9;
constexpr std::uint64_t POWERS_OF_TEN[FAST_DECIMALS + 1] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// Writes the digits of n, most significant first, and returns the end.
char* write_digits(char* out, std::uint64_t n) {
  char reversed[20];
  std::size_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

// The number as append_fixed_real writes it in a field of `width` columns, blanks not
// included; fits is false when asterisks stand instead.
struct FieldText {
  char chars[FIXED_DECIMAL_CAPACITY];
  std::size_t size = 0;
  bool fits = false;
};

bool shows_zero(const char* chars, std::size_t length) {
  for (std::size_t k = 0; k < length; ++k) {
    if (chars[k] != '0' && chars[k] != '.') return false;
  }
  return true;
}

FieldText number_text(float value, std::int32_t width, std::int32_t decimals) {
  FieldText text;
  if (decimals < 0) return text;
  std::size_t length = write_fixed_decimal(text.chars, value, decimals);
  if (length == 0) return text;
  char* chars = text.chars;
  // No sign on a value that shows as zero.
  if (chars[0] == '-' && shows_zero(chars + 1, length - 1)) {
    ++chars;
    --length;
  }
  // A field too narrow for the 0 before the point goes without it.
  if (length > static_cast<std::size_t>(width)) {
    if (length >= 2 && chars[0] == '0' && chars[1] == '.') {
      ++chars;
      --length;
    } else if (length >= 3 && chars[0] == '-' && chars[1] == '0' && chars[2] == '.') {
      chars[1] = '-';
      ++chars;
      --length;
    }
  }
  if (length > static_cast<std::size_t>(width)) return text;
  std::memmove(text.chars, chars, length);
  text.size = length;
  text.fits = true;
  return text;
}

}  // namespace

// The float is m 2^e with an integer m below 2^24. Below 2^31 and with at most 9 decimals,
// value 10^decimals = m 10^decimals 2^e is rounded to the nearest integer q exactly in 64
// bits (m 10^decimals < 2^54, and for e >= 0, q < 2^61), a tie going to the even q; q is
// then written with the point before its last `decimals` digits. Other values go through
// std::to_chars, which writes the same characters.
std::size_t write_fixed_decimal(char* out, float value, std::int32_t decimals) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31) != 0;
  const std::int32_t exponent_field = static_cast<std::int32_t>((bits >> 23) & 0xFF);
  if (exponent_field == 0xFF || decimals < 0) return 0;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const std::uint64_t m = exponent_field == 0 ? fraction : (fraction | 0x800000);
  const std::int32_t e = exponent_field == 0 ? -149 : exponent_field - 150;

  if (decimals > FAST_DECIMALS || e > 7) {
    const auto [end, ec] =
        std::to_chars(out, out + FIXED_DECIMAL_CAPACITY - 1, static_cast<double>(value),
                      std::chars_format::fixed, static_cast<int>(decimals));
    if (ec != std::errc()) return 0;
    return static_cast<std::size_t>(end - out);
  }

  const std::uint64_t scale = POWERS_OF_TEN[decimals];
  std::uint64_t q = 0;
  if (e >= 0) {
    q = (m << e) * scale;
  } else {
    const std::uint64_t n = m * scale;
    const std::int32_t shift = -e;
    if (shift < 64) {
      q = n >> shift;
      const std::uint64_t rest = n & ((std::uint64_t{1} << shift) - 1);
      const std::uint64_t half = std::uint64_t{1} << (shift - 1);
      if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    // A shift of 64 or more leaves n 2^e below a half (n < 2^54): q stays 0.
  }

  char* p = out;
  if (negative) *p++ = '-';
  p = write_digits(p, q / scale);
  if (decimals > 0) {
    *p++ = '.';
    std::uint64_t rest = q % scale;
    for (std::int32_t k = decimals - 1; k >= 0; --k) {
      p[k] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    p += decimals;
  }
  return static_cast<std::size_t>(p - out);
}

void append_fixed_real(std::string& out, float value, std::int32_t width, std::int32_t decimals) {
  if (width < 1) return;
  const FieldText text = number_text(value, width, decimals);
  const auto columns = static_cast<std::size_t>(width);
  if (!text.fits) {
    out.append(columns, '*');
    return;
  }
  out.append(columns - text.size, ' ');
  out.append(text.chars, text.size);
}

bool fixed_real_fits(float value, std::int32_t width, std::int32_t decimals) {
  if (width < 1) return false;
  // Below 0.9 10^k in magnitude, k = width - decimals - 2, a value rounds to at most k
  // digits before the point, which leaves room for a sign and the point: it fits without
  // being written, in a field narrower than the longest text written. (NaN fails the
  // comparison and is judged in full.)
  const std::int32_t k = width - decimals - 2;
  if (decimals >= 0 && k >= 0 && k <= FAST_DECIMALS &&
      static_cast<std::size_t>(width) < FIXED_DECIMAL_CAPACITY &&
      std::fabs(value) < 0.9F * static_cast<float>(POWERS_OF_TEN[k])) {
    return true;
  }
  return number_text(value, width, decimals).fits;
}

}  // namespace kaldor
