// The grid every field of the model lives on, and the fixed-size vectors beside it.
//
// Index convention, used everywhere in the program: node (i, j), both 1-based;
// i = 1..31 is the column, counted across the section from the left edge;
// j = 1..31 is the row, counted downwards from the surface.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kaldor {

constexpr std::int32_t GRID_NODES = 31;

// A fixed-size 1-based vector: element k of 1..N.
template <typename T, std::int32_t N>
class Array1 {
 public:
  T& operator()(std::int32_t k) { return values_[static_cast<std::size_t>(k - 1)]; }
  const T& operator()(std::int32_t k) const { return values_[static_cast<std::size_t>(k - 1)]; }
  void fill(T value) { values_.fill(value); }
  static constexpr std::int32_t size() { return N; }
  bool operator==(const Array1&) const = default;

 private:
  std::array<T, N> values_{};
};

// A 31 x 31 field indexed (i, j) as described above. Storage runs along a row: the 31
// nodes of row j are consecutive, so element (i, j) sits at (j - 1) * 31 + (i - 1).
// This is also the column-after-column layout the contouring operations expect of a grid
// with i along x and dim_x = 31.
template <typename T>
class Grid {
 public:
  static constexpr std::size_t kCount = static_cast<std::size_t>(GRID_NODES) * GRID_NODES;

  static constexpr std::size_t offset(std::int32_t i, std::int32_t j) {
    return static_cast<std::size_t>((j - 1) * GRID_NODES + (i - 1));
  }
  T& operator()(std::int32_t i, std::int32_t j) { return values_[offset(i, j)]; }
  const T& operator()(std::int32_t i, std::int32_t j) const { return values_[offset(i, j)]; }
  void fill(T value) { values_.fill(value); }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  bool operator==(const Grid&) const = default;

 private:
  std::array<T, kCount> values_{};
};

// True when a row or column number lies on the grid.
inline bool on_grid(std::int32_t index) {
  return index >= 1 && index <= GRID_NODES;
}

using Field = Grid<float>;
using IndexField = Grid<std::int32_t>;

// True when a field holds no infinity and no NaN. A float is not finite exactly when its
// exponent bits are all set; testing the bits in a loop of fixed length lets the compiler
// check several values at a time, which matters since the solver checks every sub-step.
inline bool all_finite(const Field& field) {
  constexpr std::uint32_t EXPONENT = 0x7f800000U;
  const float* values = field.data();
  std::uint32_t non_finite = 0;
  // 960 values in a loop whose length divides evenly into vector widths, and the last alone.
  constexpr std::size_t BULK = Field::kCount - 1;
  for (std::size_t n = 0; n < BULK; ++n) {
    non_finite |= static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(values[n]) & EXPONENT) ==
                                             EXPONENT);
  }
  non_finite |= static_cast<std::uint32_t>(
      (std::bit_cast<std::uint32_t>(values[BULK]) & EXPONENT) == EXPONENT);
  return non_finite == 0;
}

}  // namespace kaldor
