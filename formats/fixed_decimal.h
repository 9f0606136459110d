// Reals written with a fixed number of decimals, as the results file and the model data file
// hold them, worked out with integer arithmetic: the same characters as C's "%.*f" of the
// value (the float's exact binary value rounded to the nearest multiple of 10^-decimals, a
// tie going to the even last digit), several times faster.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kaldor {

// Room enough for any text write_fixed_decimal writes.
constexpr std::size_t FIXED_DECIMAL_CAPACITY = 64;

// Writes "%.*f" of value with `decimals` (0 or more) into out, which has room for
// FIXED_DECIMAL_CAPACITY characters, and returns the count written; 0 when value is not
// finite or the text would not fit in FIXED_DECIMAL_CAPACITY - 1 characters.
std::size_t write_fixed_decimal(char* out, float value, std::int32_t decimals);

// Appends a fixed-column real of `width` (at least 1) columns: value rounded to `decimals`
// places, right-justified. A 0 before the point is dropped only when the field is too narrow
// for it (".50" in 3 columns); a value that rounds to zero is written without a sign (-0.001
// in 9.2 gives "     0.00", not "-0.00"), so that no field claims a negative value that it
// does not show; a value that does not fit, is not finite, or has negative decimals is
// written as asterisks across the whole field.
void append_fixed_real(std::string& out, float value, std::int32_t width, std::int32_t decimals);

// Whether append_fixed_real writes the value as a number, not as asterisks.
bool fixed_real_fits(float value, std::int32_t width, std::int32_t decimals);

}  // namespace kaldor
