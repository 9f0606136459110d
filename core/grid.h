// The grid every field of the model lives on, and the fixed-size vectors beside it.
//
// Index convention, used everywhere in the program: node (i, j), both 1-based;
// i = 1..31 is the column, counted across the section from the left edge;
// j = 1..31 is the row, counted downwards from the surface.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kaldor {

// The classic grid: 31 nodes across and 31 down. A model may ask for another count each way,
// any odd number from MIN_GRID_NODES to MAX_GRID_NODES (odd, so that a middle column and row
// exist, as the raised zone needs); 0 in a model stands for the classic count.
constexpr std::int32_t GRID_NODES = 31;
constexpr std::int32_t MIN_GRID_NODES = 11;
constexpr std::int32_t MAX_GRID_NODES = 241;
constexpr const char* NODE_COUNT_CHOICES =
    "0 (or blank: the classic 31) or an odd number from 11 to 241";

// The nodes a model's stored count stands for: 0 is the classic count.
constexpr std::int32_t stored_node_count(std::int32_t count) {
  return count == 0 ? GRID_NODES : count;
}

constexpr bool node_count_allowed(std::int32_t count) {
  return count == 0 || (count >= MIN_GRID_NODES && count <= MAX_GRID_NODES && count % 2 == 1);
}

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

// A 1-based vector of a size chosen at run time: element k of 1..size().
template <typename T>
class Line {
 public:
  Line() = default;
  explicit Line(std::int32_t size) : values_(static_cast<std::size_t>(size)) {}
  T& operator()(std::int32_t k) { return values_[static_cast<std::size_t>(k - 1)]; }
  const T& operator()(std::int32_t k) const { return values_[static_cast<std::size_t>(k - 1)]; }
  std::int32_t size() const { return static_cast<std::int32_t>(values_.size()); }
  bool operator==(const Line&) const = default;

 private:
  std::vector<T> values_;
};

// A field of nx x nz nodes indexed (i, j) as described above; 31 x 31 unless made otherwise.
// Storage runs along a row: the nx nodes of row j are consecutive, so element (i, j) sits at
// (j - 1) * nx + (i - 1). This is also the column-after-column layout the contouring
// operations expect of a grid with i along x and dim_x = nx.
template <typename T>
class Grid {
 public:
  Grid() : Grid(GRID_NODES, GRID_NODES) {}
  Grid(std::int32_t nx, std::int32_t nz)
      : nx_(nx), nz_(nz), values_(static_cast<std::size_t>(nx) * static_cast<std::size_t>(nz)) {}

  std::int32_t nx() const { return nx_; }
  std::int32_t nz() const { return nz_; }
  std::size_t count() const { return values_.size(); }
  // True when both grids have the same nodes across and down.
  template <typename U>
  bool same_shape(const Grid<U>& other) const {
    return nx_ == other.nx() && nz_ == other.nz();
  }

  std::size_t offset(std::int32_t i, std::int32_t j) const {
    return static_cast<std::size_t>((j - 1) * nx_ + (i - 1));
  }
  T& operator()(std::int32_t i, std::int32_t j) { return values_[offset(i, j)]; }
  const T& operator()(std::int32_t i, std::int32_t j) const { return values_[offset(i, j)]; }
  void fill(T value) { std::fill(values_.begin(), values_.end(), value); }
  T* data() { return values_.data(); }
  const T* data() const { return values_.data(); }
  bool operator==(const Grid&) const = default;

 private:
  std::int32_t nx_;
  std::int32_t nz_;
  std::vector<T> values_;
};

// True when a row or column number lies on a grid of `count` nodes that way.
inline bool on_grid(std::int32_t index, std::int32_t count) {
  return index >= 1 && index <= count;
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
  const std::size_t count = field.count();
  for (std::size_t n = 0; n < count; ++n) {
    non_finite |= static_cast<std::uint32_t>((std::bit_cast<std::uint32_t>(values[n]) & EXPONENT) ==
                                             EXPONENT);
  }
  return non_finite == 0;
}

}  // namespace kaldor
