// Tracing of contour lines through the cells of a grid, one level at a time.
//
// The tracer hands every line to a PathSink as soon as the line is complete, so a caller
// draws each line before the scan looks for the next one. It draws nothing itself.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "contouring/contour_grid.h"

namespace kaldor {

// The most points one path holds. A longer line is handed over in pieces that join: each
// piece after the first starts at the point where the one before it ended.
constexpr std::int32_t CONTOUR_PATH_POINTS = 598;
// The grid is divided into at most this many blocks along each direction.
constexpr std::int32_t CONTOUR_MAX_BLOCKS = 10;

struct ContourPoint {
  float x = 0.0F;
  float y = 0.0F;
};

// The points of one traced line, in drawing order. A closed line ends with a copy of its
// first point.
struct ContourPath {
  std::array<ContourPoint, CONTOUR_PATH_POINTS> points{};
  std::int32_t count = 0;
};

class PathSink {
 public:
  virtual ~PathSink() = default;
  virtual void path_traced(const ContourPath& path) = 0;
};

class ContourTracer {
 public:
  // Builds the block tables of the grid and, from them, its smallest and largest valid
  // value. The grid must be usable() and must outlive the tracer.
  explicit ContourTracer(const ContourGrid& grid);

  // False when the grid has no valid value or all its valid values are equal: no level
  // can cross it.
  bool has_range() const { return range_ > 0.0F; }
  float grid_min() const { return grid_min_; }
  float grid_max() const { return grid_max_; }
  // Nodes within eps of a level are moved off it by eps.
  float eps() const { return eps_; }

  // Traces every line of level cv and hands each to sink as soon as it is complete. A level
  // not strictly between grid_min() and grid_max() has no lines. path_limit
  // (2..CONTOUR_PATH_POINTS) is the most points of one piece of a long line.
  void trace_level(float cv, PathSink& sink, std::int32_t path_limit = CONTOUR_PATH_POINTS);

 private:
  // A node as one level sees it.
  enum class Side : std::uint8_t { missing, below, above };
  // The two visit marks a node carries, one per edge it owns.
  static constexpr std::uint8_t HORIZONTAL_MARK = 1;
  static constexpr std::uint8_t VERTICAL_MARK = 2;

  // One cell as loaded for the trace: corners 1..4 counter-clockwise from node (i, j),
  // stored at index 0..3.
  struct Cell {
    std::int32_t i = 0;
    std::int32_t j = 0;
    std::array<float, 4> z{};  // moved values; 1.0E35 at missing corners
    std::array<bool, 4> valid{};
    std::array<bool, 4> above{};
    std::array<float, 4> x{};
    std::array<float, 4> y{};
    std::array<bool, 4> marked{};  // side k's edge marked when the cell was loaded
  };

  void build_blocks();
  void scan_block(std::int32_t i0, std::int32_t j0, float cv, PathSink& sink);
  void trace_line(std::int32_t i, std::int32_t j, std::int32_t side, float cv, PathSink& sink);

  float moved_value(float value, float cv) const;
  Side classify(std::int32_t i, std::int32_t j, float cv) const;
  void load_cell(std::int32_t i, std::int32_t j, float cv, Cell& cell) const;
  // The node owning side `side` of cell (i, j) and which of its two marks is that side's.
  static void side_owner(std::int32_t i, std::int32_t j, std::int32_t side, std::int32_t& oi,
                         std::int32_t& oj, std::uint8_t& mark);
  std::uint8_t& node_marks(std::int32_t i, std::int32_t j) {
    return marks_[static_cast<std::size_t>((j - 1) * grid_.nx + (i - 1))];
  }
  std::uint8_t node_marks(std::int32_t i, std::int32_t j) const {
    return marks_[static_cast<std::size_t>((j - 1) * grid_.nx + (i - 1))];
  }
  void add_point(float x, float y, PathSink& sink);

  const ContourGrid& grid_;
  std::int32_t bx_ = 5;
  std::int32_t by_ = 5;
  std::int32_t blocks_x_ = 0;
  std::int32_t blocks_y_ = 0;
  std::array<float, CONTOUR_MAX_BLOCKS * CONTOUR_MAX_BLOCKS> block_min_{};
  std::array<float, CONTOUR_MAX_BLOCKS * CONTOUR_MAX_BLOCKS> block_max_{};
  float grid_min_ = 0.0F;
  float grid_max_ = 0.0F;
  float range_ = 0.0F;
  float eps_ = 0.0F;

  // Working storage of one level.
  std::vector<std::uint8_t> marks_;  // nx x ny, row after row
  ContourPath path_;
  std::int32_t path_limit_ = CONTOUR_PATH_POINTS;
  bool path_split_ = false;  // part of the current line has already been handed over
};

}  // namespace kaldor
