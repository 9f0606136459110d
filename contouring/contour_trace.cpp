#include "contouring/contour_trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaldor {

namespace {

// The value a missing corner takes in a loaded cell.
constexpr float MISSING_CORNER = 1.0E35F;

// Corner c (0..3 for corners 1..4) of cell (i, j) is node (i + CORNER_DI[c], j + CORNER_DJ[c]).
constexpr std::array<std::int32_t, 4> CORNER_DI = {0, 1, 1, 0};
constexpr std::array<std::int32_t, 4> CORNER_DJ = {0, 0, 1, 1};

// Sides are numbered 1..4: bottom, right, top, left.
constexpr std::int32_t next_side(std::int32_t k) {
  return k % 4 + 1;
}
constexpr std::int32_t opposite_side(std::int32_t k) {
  return (k + 1) % 4 + 1;
}

// The cell across side k of cell (i, j).
void step_across(std::int32_t k, std::int32_t& i, std::int32_t& j) {
  switch (k) {
    case 1:
      --j;
      break;
    case 2:
      ++i;
      break;
    case 3:
      ++j;
      break;
    default:
      --i;
      break;
  }
}

}  // namespace

ContourTracer::ContourTracer(const ContourGrid& grid)
    : grid_(grid), marks_(static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny)) {
  build_blocks();
}

void ContourTracer::build_blocks() {
  // Blocks of bx x by nodes start at i = 1, 1 + bx, ... and j = 1, 1 + by, ...; each block's
  // range also takes in the first node row and column of the next block.
  bx_ = std::max(grid_.nx / 10 + 1, 5);
  by_ = std::max(grid_.ny / 10 + 1, 5);
  blocks_x_ = (grid_.nx - 1) / bx_ + 1;
  blocks_y_ = (grid_.ny - 1) / by_ + 1;
  grid_min_ = std::numeric_limits<float>::max();
  grid_max_ = std::numeric_limits<float>::lowest();
  for (std::int32_t bi = 0; bi < blocks_x_; ++bi) {
    const std::int32_t i0 = 1 + bi * bx_;
    for (std::int32_t bj = 0; bj < blocks_y_; ++bj) {
      const std::int32_t j0 = 1 + bj * by_;
      float low = std::numeric_limits<float>::max();
      float high = std::numeric_limits<float>::lowest();
      for (std::int32_t i = i0; i <= std::min(i0 + bx_, grid_.nx); ++i) {
        for (std::int32_t j = j0; j <= std::min(j0 + by_, grid_.ny); ++j) {
          const float v = grid_.value(i, j);
          if (contour_value_missing(v)) continue;
          low = std::min(low, v);
          high = std::max(high, v);
        }
      }
      const auto b = static_cast<std::size_t>(bi * CONTOUR_MAX_BLOCKS + bj);
      block_min_[b] = low;
      block_max_[b] = high;
      grid_min_ = std::min(grid_min_, low);
      grid_max_ = std::max(grid_max_, high);
    }
  }
  // With no valid value the range is negative; a flat grid gives 0.
  range_ = (grid_max_ - grid_min_) * 1.1F;
  if (!std::isfinite(range_)) range_ = 0.0F;
  eps_ = range_ * 0.0002F;
}

float ContourTracer::moved_value(float value, float cv) const {
  // A value within eps of the level is moved off it, up when it is at or above the level and
  // down otherwise, so that no crossing falls on a node. Where cv is so large that adding eps
  // does not change it, the nearest float on the same side stands in.
  if (std::fabs(value - cv) <= eps_) {
    if (value >= cv) {
      const float up = cv + eps_;
      return up > cv ? up : std::nextafter(cv, std::numeric_limits<float>::infinity());
    }
    const float down = cv - eps_;
    return down < cv ? down : std::nextafter(cv, -std::numeric_limits<float>::infinity());
  }
  return value;
}

ContourTracer::Side ContourTracer::classify(std::int32_t i, std::int32_t j, float cv) const {
  if (!grid_.inside(i, j)) return Side::missing;
  const float v = grid_.value(i, j);
  if (contour_value_missing(v)) return Side::missing;
  return moved_value(v, cv) > cv ? Side::above : Side::below;
}

void ContourTracer::side_owner(std::int32_t i, std::int32_t j, std::int32_t side, std::int32_t& oi,
                               std::int32_t& oj, std::uint8_t& mark) {
  // Side 1 is the horizontal edge of corner 1, side 2 the vertical edge of corner 2, side 3
  // the horizontal edge of corner 4 and side 4 the vertical edge of corner 1.
  oi = i + (side == 2 ? 1 : 0);
  oj = j + (side == 3 ? 1 : 0);
  mark = (side == 1 || side == 3) ? HORIZONTAL_MARK : VERTICAL_MARK;
}

void ContourTracer::load_cell(std::int32_t i, std::int32_t j, float cv, Cell& cell) const {
  cell.i = i;
  cell.j = j;
  for (std::size_t c = 0; c < 4; ++c) {
    const std::int32_t ni = i + CORNER_DI[c];
    const std::int32_t nj = j + CORNER_DJ[c];
    cell.x[c] = grid_.node_x(ni);
    cell.y[c] = grid_.node_y(nj);
    const bool valid = grid_.inside(ni, nj) && !contour_value_missing(grid_.value(ni, nj));
    cell.valid[c] = valid;
    cell.z[c] = valid ? moved_value(grid_.value(ni, nj), cv) : MISSING_CORNER;
    cell.above[c] = valid && cell.z[c] > cv;
  }
  for (std::int32_t side = 1; side <= 4; ++side) {
    std::int32_t oi = 0;
    std::int32_t oj = 0;
    std::uint8_t mark = 0;
    side_owner(i, j, side, oi, oj, mark);
    cell.marked[static_cast<std::size_t>(side - 1)] =
        grid_.inside(oi, oj) && (node_marks(oi, oj) & mark) != 0;
  }
}

void ContourTracer::trace_level(float cv, PathSink& sink, std::int32_t path_limit) {
  if (!has_range() || !(grid_min_ < cv && cv < grid_max_)) return;
  path_limit_ = std::clamp(path_limit, 2, CONTOUR_PATH_POINTS);
  std::fill(marks_.begin(), marks_.end(), std::uint8_t{0});
  // Blocks i0 outer, j0 inner; a block whose range does not hold the level has no crossing.
  for (std::int32_t bi = 0; bi < blocks_x_; ++bi) {
    for (std::int32_t bj = 0; bj < blocks_y_; ++bj) {
      const auto b = static_cast<std::size_t>(bi * CONTOUR_MAX_BLOCKS + bj);
      if (block_min_[b] <= cv && cv <= block_max_[b]) {
        scan_block(1 + bi * bx_, 1 + bj * by_, cv, sink);
      }
    }
  }
}

void ContourTracer::scan_block(std::int32_t i0, std::int32_t j0, float cv, PathSink& sink) {
  // 1. Classify the block's nodes and the row and column beyond it (missing outside the grid).
  const std::int32_t i_end = std::min(i0 + bx_, grid_.nx + 1);
  const std::int32_t j_end = std::min(j0 + by_, grid_.ny + 1);
  const std::int32_t width = i_end - i0 + 1;
  std::array<Side,
             static_cast<std::size_t>((CONTOUR_MAX_NODES / 10 + 2) * (CONTOUR_MAX_NODES / 10 + 2))>
      sides{};
  const auto at = [&](std::int32_t i, std::int32_t j) -> Side& {
    return sides[static_cast<std::size_t>((j - j0) * width + (i - i0))];
  };
  for (std::int32_t i = i0; i <= i_end; ++i) {
    for (std::int32_t j = j0; j <= j_end; ++j) at(i, j) = classify(i, j, cv);
  }
  const auto crosses = [](Side a, Side b) {
    return a != Side::missing && b != Side::missing && a != b;
  };

  // 2. Visit the block's own nodes, i outer and j inner; at most one line starts at a node,
  // from its horizontal edge (entering its cell by side 1) before its vertical edge (side 4).
  for (std::int32_t i = i0; i <= std::min(i0 + bx_ - 1, grid_.nx); ++i) {
    for (std::int32_t j = j0; j <= std::min(j0 + by_ - 1, grid_.ny); ++j) {
      const Side here = at(i, j);
      const std::uint8_t marks = node_marks(i, j);
      if (crosses(here, at(i + 1, j)) && (marks & HORIZONTAL_MARK) == 0) {
        trace_line(i, j, 1, cv, sink);
      } else if (crosses(here, at(i, j + 1)) && (marks & VERTICAL_MARK) == 0) {
        trace_line(i, j, 4, cv, sink);
      }
    }
  }
}

void ContourTracer::add_point(float x, float y, PathSink& sink) {
  if (path_.count >= path_limit_) {
    // The path is full: hand over what has been gathered and go on from the point reached.
    const ContourPoint reached = path_.points[static_cast<std::size_t>(path_.count - 1)];
    sink.path_traced(path_);
    path_.points[0] = reached;
    path_.count = 1;
    path_split_ = true;
  }
  path_.points[static_cast<std::size_t>(path_.count)] = {x, y};
  ++path_.count;
}

void ContourTracer::trace_line(std::int32_t i_start, std::int32_t j_start, std::int32_t k_start,
                               float cv, PathSink& sink) {
  path_.count = 0;
  path_split_ = false;
  ContourPoint start{};    // the line's first crossing
  ContourPoint closing{};  // the point a closed line ends on: the path's first point
  std::int32_t pass = 1;
  std::int32_t i = i_start;
  std::int32_t j = j_start;
  std::int32_t k = k_start;
  bool entry_on_path = false;
  Cell cell;

  // The crossing between corners a and b (1..4) of the loaded cell.
  const auto interpolate = [&](std::int32_t a, std::int32_t b, float& x, float& y) {
    const auto ia = static_cast<std::size_t>(a - 1);
    const auto ib = static_cast<std::size_t>(b - 1);
    const float t = (cv - cell.z[ia]) / (cell.z[ib] - cell.z[ia]);
    x = cell.x[ia] + t * (cell.x[ib] - cell.x[ia]);
    y = cell.y[ia] + t * (cell.y[ib] - cell.y[ia]);
  };
  const auto crossed = [&](std::int32_t side) {
    const auto a = static_cast<std::size_t>(side - 1);
    const auto b = static_cast<std::size_t>(next_side(side) - 1);
    return cell.valid[a] && cell.valid[b] && cell.above[a] != cell.above[b];
  };
  const auto marked = [&](std::int32_t side) {
    return cell.marked[static_cast<std::size_t>(side - 1)];
  };

  for (;;) {
    // 1. Load the cell.
    load_cell(i, j, cv, cell);

    // 2. The crossing on the entry side joins the path and its edge is marked; the first
    // cell of pass 2 is entered through the line's first crossing, already on the path.
    if (!entry_on_path) {
      float x = 0.0F;
      float y = 0.0F;
      interpolate(k, next_side(k), x, y);
      add_point(x, y, sink);
      if (pass == 1 && path_.count == 1 && !path_split_) start = closing = {x, y};
      std::int32_t oi = 0;
      std::int32_t oj = 0;
      std::uint8_t mark = 0;
      side_owner(i, j, k, oi, oj, mark);
      node_marks(oi, oj) |= mark;
    }
    entry_on_path = false;

    // 3. The exit side: next counter-clockwise (k1), opposite (k2) or previous (k3).
    const std::int32_t k1 = next_side(k);
    const std::int32_t k2 = next_side(k1);
    const std::int32_t k3 = next_side(k2);
    std::int32_t exit = 0;
    if (crossed(k3) && crossed(k1)) {
      // A saddle: all four sides are crossed. Unless marks decide, the line turns towards the
      // side where the level lies relatively nearer the entry side's corners.
      const auto z = [&](std::int32_t c) { return cell.z[static_cast<std::size_t>(c - 1)]; };
      const float r1 = (cv - z(k)) / (z(k3) - cv);
      const float r2 = (cv - z(k1)) / (z(k2) - cv);
      if (marked(k1)) {
        exit = k3;
      } else if (r2 < r1) {
        exit = k1;
      } else if (marked(k3)) {
        exit = k1;
      } else {
        exit = k3;
      }
    } else if (crossed(k3)) {
      exit = k3;
    } else if (crossed(k1)) {
      exit = k1;
    } else if (crossed(k2)) {
      exit = k2;
    }

    if (exit != 0) {
      // 4. Back at an edge marked before this cell was loaded: the line is closed.
      if (marked(exit)) {
        add_point(closing.x, closing.y, sink);
        sink.path_traced(path_);
        return;
      }
      // 5. On into the neighbouring cell, entering it by the opposite side.
      step_across(exit, i, j);
      k = opposite_side(exit);
      continue;
    }

    // 6. A dead end: across the cell's diagonal when exactly one far corner is missing.
    const bool k2_valid = cell.valid[static_cast<std::size_t>(k2 - 1)];
    const bool k3_valid = cell.valid[static_cast<std::size_t>(k3 - 1)];
    if (k2_valid != k3_valid) {
      float x = 0.0F;
      float y = 0.0F;
      if (!k3_valid) {
        interpolate(k, k2, x, y);
      } else {
        interpolate(k3, k1, x, y);
      }
      add_point(x, y, sink);
    }

    // 7. Dead end of pass 1: turn the path round and trace on from the far side of the
    // starting edge. When part of the line has already been handed over, the rest is handed
    // over as it stands and pass 2 starts a new path at the line's first crossing.
    if (pass == 1) {
      closing = path_.points[static_cast<std::size_t>(path_.count - 1)];
      if (!path_split_) {
        std::reverse(path_.points.begin(), path_.points.begin() + path_.count);
      } else {
        sink.path_traced(path_);
        path_.points[0] = start;
        path_.count = 1;
      }
      pass = 2;
      i = i_start;
      j = j_start;
      step_across(k_start, i, j);
      k = opposite_side(k_start);
      entry_on_path = true;
      continue;
    }
    // 8. Dead end of pass 2: the open line is complete.
    sink.path_traced(path_);
    return;
  }
}

}  // namespace kaldor
