// A grid of values handed to the contouring operations, and where its nodes lie on the
// page. Node (i, j), i = 1..nx along x and j = 1..ny along y (upwards), is element
// (j - 1) * dim_x + (i - 1) of the storage. A value of 9.0E34 or more marks a missing node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kaldor {

// Grid values at or above this are missing nodes.
constexpr float MISSING_VALUE = 9.0E34F;

// The largest grid the tracer takes, nodes along each direction: the finest grid a model
// may ask for.
constexpr std::int32_t CONTOUR_MAX_NODES = 241;

// True when a grid value marks a missing node (MISSING_VALUE or more, or not a number).
bool contour_value_missing(float value);

// A grid as the contouring operations are handed it: nx x ny nodes of values, rows stride
// elements apart, node (i, j) at element (j - 1) * stride + (i - 1); node (1, 1) lies at
// (x0, y0) on the page and node (nx, ny) at (x1, y1), inches.
struct ContourGridView {
  std::span<const float> values;
  std::int32_t stride = 0;
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  float x0 = 0.0F;
  float y0 = 0.0F;
  float x1 = 0.0F;
  float y1 = 0.0F;
};

// A grid of values and where its nodes lie on the page. Node (i, j), i = 1..nx along x and
// j = 1..ny along y, is element (j - 1) * dim_x + (i - 1) of values and lies at
// (x0 + (i - 1) dx, y0 + (j - 1) dy).
struct ContourGrid {
  std::span<const float> values;
  std::int32_t dim_x = 0;
  std::int32_t nx = 0;
  std::int32_t ny = 0;
  float x0 = 0.0F;
  float y0 = 0.0F;
  float dx = 0.0F;
  float dy = 0.0F;

  // The grid the view describes, its node spacing worked out from its corners.
  static ContourGrid spanning(const ContourGridView& view);

  // True when the sizes describe a grid the tracer can work on: 2..130 nodes each way,
  // dim_x >= nx and storage for every node.
  bool usable() const;
  bool inside(std::int32_t i, std::int32_t j) const {
    return i >= 1 && i <= nx && j >= 1 && j <= ny;
  }
  float value(std::int32_t i, std::int32_t j) const {
    return values[static_cast<std::size_t>((j - 1) * dim_x + (i - 1))];
  }
  float node_x(std::int32_t i) const { return x0 + static_cast<float>(i - 1) * dx; }
  float node_y(std::int32_t j) const { return y0 + static_cast<float>(j - 1) * dy; }
};

}  // namespace kaldor
