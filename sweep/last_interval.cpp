#include "sweep/last_interval.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/errors.h"

namespace kaldor {

namespace {

constexpr std::int32_t kFieldWidth = 9;

// The float nearest to the decimal n / 10^decimals, parsed from its text: the way the
// results file reader converts, for the rare quotient that lies exactly halfway between two
// floats once rounded to a double.
float parsed_quotient(double n, std::int32_t decimals) {
  char text[48];
  auto [end, ec] = std::to_chars(text, text + 32, static_cast<long long>(n));
  *end++ = 'e';
  *end++ = '-';
  end = std::to_chars(end, text + sizeof text, decimals).ptr;
  float value = 0.0F;
  std::from_chars(text, end, value);
  return value;
}

}  // namespace

float value_as_written(float value, std::int32_t decimals) {
  const double scale = decimals == 4 ? 1e4 : decimals == 2 ? 1e2 : std::pow(10.0, decimals);
  // A float times 10^4 or less needs at most 38 bits: the product is exact, and rounding it to
  // a whole number (ties to even) is rounding the value to its decimals as printf does.
  const double n = std::nearbyint(static_cast<double>(value) * scale);
  // The written field: a sign, the whole part (at least "0"), the point and the decimals.
  const double whole = std::floor(std::fabs(n) / scale);
  std::int32_t digits = 1;
  for (double power = 10.0; whole >= power && digits < 40; power *= 10.0) ++digits;
  if (!std::isfinite(value) || (n < 0.0 ? 1 : 0) + digits + 1 + decimals > kFieldWidth ||
      std::fabs(n) >= 9e15) {
    throw KaldorError("the value " + std::to_string(value) + " does not fit the results file's " +
                      std::to_string(kFieldWidth) + " columns with " + std::to_string(decimals) +
                      " decimals");
  }
  if (n == 0.0) return 0.0F;  // written without a sign, so never -0
  // The quotient rounded to a double, then to a float, is the float nearest to the decimal
  // unless the double lies exactly halfway between two floats.
  const double quotient = n / scale;
  const float nearest = static_cast<float>(quotient);
  const double below = static_cast<double>(nearest);
  const double other =
      static_cast<double>(std::nextafter(nearest, quotient > below ? HUGE_VALF : -HUGE_VALF));
  if (quotient != below && quotient - below == other - quotient) {
    return parsed_quotient(n, decimals);
  }
  return nearest;
}

Fields fields_as_written(const Fields& fields) {
  Fields written;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      written.temperature(i, j) = value_as_written(fields.temperature(i, j), 2);
      written.stream_function(i, j) = value_as_written(fields.stream_function(i, j), 4);
    }
  }
  return written;
}

LastIntervalNumbers last_interval_numbers(const ModelRun& run) {
  const std::int32_t k = run.intervals_done();
  const IntervalBlock& kept = run.intervals().back();
  const Fields fields = fields_as_written(kept.fields);
  LastIntervalNumbers numbers;
  numbers.summary = summarize_interval(k, value_as_written(kept.time_years, 1), fields,
                                       run.model().section, summary_reference(run.model()));
  numbers.peclet = numbers.summary.peclet;
  return numbers;
}

}  // namespace kaldor
