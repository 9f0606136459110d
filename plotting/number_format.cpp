// The characters of plot_number.
//
// The rounding adds half a unit of the last written digit to the magnitude and drops the
// digits beyond it. It is done in decimal, on the shortest decimal form that reads back as
// the same float (std::to_chars), not on the binary value: 12.35F is stored as 12.3499999...,
// but it is what the caller wrote as 12.35, and it is written "12.4" with one decimal.
#include "plotting/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <vector>

namespace kaldor {

double as_written(float value) {
  if (!std::isfinite(value)) return value;
  char buffer[64];
  const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double decimal = 0.0;
  std::from_chars(buffer, written.ptr, decimal);
  return decimal;
}

std::string format_plot_number(float value, std::int32_t decimals) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0.0F ? "-INF" : "INF";

  const bool negative = std::signbit(value);
  const float magnitude = std::fabs(value);
  const std::int32_t places = std::max<std::int32_t>(decimals, 0);

  // Shortest form "d.ddde+XX": significant digits and the decimal exponent of the first.
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string form(buffer, result.ptr);
  const std::size_t e_at = form.find('e');
  std::string significant;
  for (std::size_t k = 0; k < e_at; ++k) {
    if (form[k] != '.') significant += form[k];
  }
  const std::int32_t exponent = std::stoi(form.substr(e_at + 1));
  const auto digit_at = [&](std::int32_t position) -> std::int32_t {
    const std::int32_t index = exponent - position;
    if (index < 0 || index >= static_cast<std::int32_t>(significant.size())) return 0;
    return significant[static_cast<std::size_t>(index)] - '0';
  };

  // Digits kept, from the highest position down to 10^-places; index 0 is the highest.
  const std::int32_t highest = std::max<std::int32_t>(exponent, 0);
  std::vector<std::int32_t> kept;
  for (std::int32_t position = highest; position >= -places; --position) {
    kept.push_back(digit_at(position));
  }
  if (digit_at(-places - 1) >= 5) {
    std::int32_t k = static_cast<std::int32_t>(kept.size()) - 1;
    while (k >= 0 && kept[static_cast<std::size_t>(k)] == 9) {
      kept[static_cast<std::size_t>(k)] = 0;
      --k;
    }
    if (k >= 0) {
      ++kept[static_cast<std::size_t>(k)];
    } else {
      kept.insert(kept.begin(), 1);
    }
  }

  const std::size_t fraction_start = kept.size() - static_cast<std::size_t>(places);
  std::size_t first = 0;
  while (first + 1 < fraction_start && kept[first] == 0) ++first;
  const bool all_zero =
      std::all_of(kept.begin(), kept.end(), [](std::int32_t d) { return d == 0; });

  std::string text;
  // A value that rounds to zero is written without a sign: "-0.0" would read as a fault.
  if (negative && !all_zero) text += '-';
  for (std::size_t k = first; k < fraction_start; ++k) text += static_cast<char>('0' + kept[k]);
  if (decimals >= 0) text += '.';
  for (std::size_t k = fraction_start; k < kept.size(); ++k) {
    text += static_cast<char>('0' + kept[k]);
  }
  return text;
}

// The scaling test works on the decimal value the caller wrote, so that a step of 0.01 is
// not scaled.
std::int32_t axis_scale_exponent(float step) {
  const double magnitude = std::fabs(as_written(step));
  std::int32_t e = 0;
  if (magnitude == 0.0 || !std::isfinite(magnitude)) return e;
  while (magnitude * std::pow(10.0, -e) >= 99.0) ++e;
  while (magnitude * std::pow(10.0, -e) < 0.01) --e;
  return e;
}

}  // namespace kaldor
