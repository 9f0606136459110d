// What the C++ library of Debian's emscripten (libc++ 13) lacks of C++20 and the program
// uses: std::bit_cast, and std::to_chars / std::from_chars for floating-point numbers. The
// web build includes this header first in every file (-include), so the program's sources
// compile unchanged; with any other library it only defines the functions in
// kaldor::std_compat, where tests/web/ holds them against the library's own.
//
// The characters are those of the program's build (GCC's library), since they end up in
// the pages' numbers and the exported tables:
// - to_chars(float) writes the shortest decimal that reads back as the same float (the
//   nearest such when there are several), in fixed or scientific form, whichever is shorter
//   (fixed on a tie); a whole number in fixed form is written exactly;
// - to_chars(float, scientific) writes the same digits as d.ddde+XX;
// - to_chars(double, fixed, precision) rounds the exact value to that many decimals;
// - from_chars reads [-]digits[.digits][e[+-]digits] (or inf, infinity, nan), rounded once to
//   the nearest value; result_out_of_range for a non-zero number that is too large or too
//   small to hold.
// They are built on the C library's printf and strtod, which convert exactly.
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace kaldor::std_compat {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace detail {

// The significant digits of a positive finite float's shortest round-trip decimal, without
// trailing zeros, and the decimal exponent of the first: value = d.ddd x 10^exponent.
struct ShortestDigits {
  std::string digits;
  int exponent = 0;
};

// Reads "d.ddde+XX" as printf writes it.
inline ShortestDigits split_scientific(const char* text) {
  ShortestDigits out;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') out.digits += *p;
  }
  out.exponent = std::atoi(p + 1);
  return out;
}

inline bool reads_back_as(const ShortestDigits& d, float value) {
  const std::string text = d.digits + "e" + std::to_string(d.exponent - (int(d.digits.size()) - 1));
  return std::strtof(text.c_str(), nullptr) == value;
}

// One unit in the last digit added (step +1) or taken (step -1), carrying as needed.
inline ShortestDigits neighbour(ShortestDigits d, int step) {
  std::string& s = d.digits;
  if (step > 0) {
    int k = int(s.size()) - 1;
    while (k >= 0 && s[std::size_t(k)] == '9') s[std::size_t(k--)] = '0';
    if (k < 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
    } else {
      ++s[std::size_t(k)];
    }
  } else {
    int k = int(s.size()) - 1;
    while (k >= 0 && s[std::size_t(k)] == '0') s[std::size_t(k--)] = '9';
    if (k >= 0) --s[std::size_t(k)];
    if (s.size() > 1 && s[0] == '0') {
      // 1000 - 1 = 0999: one digit fewer, one decade lower, ending in another 9.
      s.erase(s.begin());
      s.push_back('9');
      --d.exponent;
    }
  }
  return d;
}

inline void drop_trailing_zeros(ShortestDigits& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

inline ShortestDigits shortest_digits(float value) {
  const double exact = value;  // every float is a double
  char text[64];
  for (int digits = 1; digits <= 9; ++digits) {
    // The nearest decimal of this many digits, and its neighbour on the other side of the
    // value: the nearest one of the two that reads back is the answer.
    std::snprintf(text, sizeof text, "%.*e", digits - 1, exact);
    ShortestDigits nearest = split_scientific(text);
    if (reads_back_as(nearest, value)) {
      drop_trailing_zeros(nearest);
      return nearest;
    }
    const double written = std::strtod(text, nullptr);
    ShortestDigits other = neighbour(nearest, written < exact ? 1 : -1);
    if (other.digits.size() == std::size_t(digits) && reads_back_as(other, value)) {
      drop_trailing_zeros(other);
      return other;
    }
  }
  std::snprintf(text, sizeof text, "%.8e", exact);
  ShortestDigits nine = split_scientific(text);
  drop_trailing_zeros(nine);
  return nine;
}

inline std::to_chars_result copy_out(char* first, char* last, const std::string& text) {
  if (last - first < static_cast<std::ptrdiff_t>(text.size())) {
    return {last, std::errc::value_too_large};
  }
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

inline std::string exponent_text(int exponent) {
  char text[16];
  std::snprintf(text, sizeof text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

inline std::string scientific_text(const ShortestDigits& d) {
  std::string text(1, d.digits[0]);
  if (d.digits.size() > 1) text += '.' + d.digits.substr(1);
  return text + exponent_text(d.exponent);
}

inline std::string fixed_text(const ShortestDigits& d, float value) {
  const int n = int(d.digits.size());
  if (d.exponent >= n - 1) {
    // A whole number: its exact digits.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    return text;
  }
  if (d.exponent >= 0) {
    return d.digits.substr(0, std::size_t(d.exponent + 1)) + '.' +
           d.digits.substr(std::size_t(d.exponent + 1));
  }
  return "0." + std::string(std::size_t(-d.exponent - 1), '0') + d.digits;
}

// inf, nan and zero as the library writes them; false for any other value.
inline bool special_text(float magnitude, bool negative, bool scientific, std::string& text) {
  text = negative ? "-" : "";
  if (std::isnan(magnitude)) {
    text += "nan";
  } else if (std::isinf(magnitude)) {
    text += "inf";
  } else if (magnitude == 0.0F) {
    text += scientific ? "0e+00" : "0";
  } else {
    return false;
  }
  return true;
}

}  // namespace detail

inline std::to_chars_result to_chars(char* first, char* last, float value) {
  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  std::string text;
  if (!detail::special_text(magnitude, negative, false, text)) {
    const detail::ShortestDigits d = detail::shortest_digits(magnitude);
    const std::string fixed = detail::fixed_text(d, magnitude);
    const std::string scientific = detail::scientific_text(d);
    text += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  return detail::copy_out(first, last, text);
}

inline std::to_chars_result to_chars(char* first, char* last, float value,
                                     std::chars_format format) {
  if (format != std::chars_format::scientific) return to_chars(first, last, value);
  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  std::string text;
  if (!detail::special_text(magnitude, negative, true, text)) {
    text += detail::scientific_text(detail::shortest_digits(magnitude));
  }
  return detail::copy_out(first, last, text);
}

inline std::to_chars_result to_chars(char* first, char* last, double value,
                                     std::chars_format /*fixed*/, int precision) {
  char text[512];
  std::snprintf(text, sizeof text, "%.*f", precision, value);
  return detail::copy_out(first, last, text);
}

namespace detail {

inline bool starts_with_word(const char* first, const char* last, const char* word) {
  const std::size_t n = std::strlen(word);
  if (last - first < static_cast<std::ptrdiff_t>(n)) return false;
  for (std::size_t k = 0; k < n; ++k) {
    if (std::tolower(static_cast<unsigned char>(first[k])) != word[k]) return false;
  }
  return true;
}

// The length of the number at first in from_chars's pattern, 0 when there is none; sets
// non_zero when a digit of its significand is not 0.
inline std::size_t number_length(const char* first, const char* last, bool& non_zero) {
  const char* p = first;
  non_zero = false;
  if (p < last && *p == '-') ++p;
  for (const char* word : {"infinity", "inf", "nan"}) {
    if (starts_with_word(p, last, word)) return std::size_t(p - first) + std::strlen(word);
  }
  bool digits = false;
  for (; p < last && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    digits = true;
    non_zero = non_zero || *p != '0';
  }
  if (p < last && *p == '.') {
    ++p;
    for (; p < last && std::isdigit(static_cast<unsigned char>(*p)); ++p) {
      digits = true;
      non_zero = non_zero || *p != '0';
    }
  }
  if (!digits) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && std::isdigit(static_cast<unsigned char>(*q))) {
      while (q < last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
      p = q;
    }
  }
  return std::size_t(p - first);
}

template <typename T>
std::from_chars_result parse(const char* first, const char* last, T& value) {
  bool non_zero = false;
  const std::size_t n = number_length(first, last, non_zero);
  if (n == 0) return {first, std::errc::invalid_argument};
  const std::string text(first, n);
  const T parsed = std::is_same_v<T, float> ? std::strtof(text.c_str(), nullptr)
                                            : static_cast<T>(std::strtod(text.c_str(), nullptr));
  const bool special = std::isalpha(static_cast<unsigned char>(text.back()));
  if (!special && (std::isinf(parsed) || (parsed == 0 && non_zero))) {
    return {first + n, std::errc::result_out_of_range};
  }
  value = parsed;
  return {first + n, std::errc()};
}

}  // namespace detail

inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return detail::parse(first, last, value);
}

inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return detail::parse(first, last, value);
}

}  // namespace kaldor::std_compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
using ::kaldor::std_compat::bit_cast;
using ::kaldor::std_compat::from_chars;
using ::kaldor::std_compat::to_chars;
}  // namespace std
#endif
