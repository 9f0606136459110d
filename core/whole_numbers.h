// Rounding to whole numbers, and turning a real into a grid index without undefined
// behaviour whatever the real holds.
#pragma once

#include <cmath>
#include <cstdint>

namespace kaldor {

// The whole number nearest to v, halves away from zero (2.5 gives 3, -2.5 gives -3).
inline float nearest_whole(float v) {
  return std::round(v);
}

// Whole numbers beyond this lie far outside any grid; holding an index here keeps the
// conversion to an integer defined for every value, NaN and infinities included.
constexpr float INDEX_LIMIT = 1.0e9F;
constexpr std::int32_t INDEX_HELD = 1000000000;

// nearest_whole(v) as an integer, held to +-1e9 (NaN gives -1e9).
inline std::int32_t nearest_index(float v) {
  if (!(std::fabs(v) < INDEX_LIMIT)) return v > 0.0F ? INDEX_HELD : -INDEX_HELD;
  return static_cast<std::int32_t>(nearest_whole(v));
}

// v with its fraction dropped (toward zero), held in the same way.
inline std::int32_t whole_part_index(float v) {
  if (!(std::fabs(v) < INDEX_LIMIT)) return v > 0.0F ? INDEX_HELD : -INDEX_HELD;
  return static_cast<std::int32_t>(v);
}

}  // namespace kaldor
