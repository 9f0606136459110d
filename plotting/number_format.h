// Numbers as the plotting layer writes them on a page.
#pragma once

#include <cstdint>
#include <string>

namespace kaldor {

// The value as the caller wrote it: the shortest decimal that reads back as the same float,
// as a double (0.005F gives 0.005, not 0.004999999888).
double as_written(float value);

// The characters plot_number writes for value with the given decimals (>= 1, 0 or -1).
std::string format_plot_number(float value, std::int32_t decimals);

// The power of ten e by which plot_axis divides its numbers for this step (0 for a zero step).
std::int32_t axis_scale_exponent(float step);

}  // namespace kaldor
