#include "contouring/contour_draw.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kaldor {

namespace {

// The labels' angle is turned from radians into degrees with this value of pi, a little
// short of the float nearest pi; the label positions of every page depend on it.
constexpr float LABEL_PI = 3.1415925F;

float length(float ux, float uy) {
  return std::sqrt(ux * ux + uy * uy);
}

// The node index of the cell under a page coordinate, kept within 1..n - 1.
std::int32_t cell_under(float position, float origin, float step, std::int32_t n) {
  const float f = (position - origin) / step + 1.01F;
  const std::int32_t index =
      f >= 1.0F ? static_cast<std::int32_t>(std::min(f, static_cast<float>(n))) : 1;
  return std::min(index, n - 1);
}

// True when neighbouring lines lie far enough apart at (x, y) for a label: the spacing of the
// levels divided by the size of the grid's gradient in the cell under the point must be at
// least 0.9 label heights.
bool room_between_levels(float x, float y, const ContourGrid& grid,
                         const ContourLevelDrawing& level) {
  const std::int32_t i = cell_under(x, grid.x0, grid.dx, grid.nx);
  const std::int32_t j = cell_under(y, grid.y0, grid.dy, grid.ny);
  const float here = grid.value(i, j);
  const float right = grid.value(i + 1, j);
  const float up = grid.value(i, j + 1);
  if (contour_value_missing(here) || contour_value_missing(right) || contour_value_missing(up)) {
    return false;
  }
  const float g = length((right - here) / grid.dx, (up - here) / grid.dy);
  if (g > 0.0F) {
    const float spacing = std::fabs(level.value - level.previous_value) / g;
    if (0.9F * level.label_height > spacing) return false;
  }
  return true;
}

}  // namespace

void draw_contour_path(const ContourPath& path, const ContourGrid& grid,
                       const ContourLevelDrawing& level, ContourPen& pen) {
  const std::int32_t n = path.count;
  if (n < 2) return;
  const auto point = [&](std::int32_t k) -> const ContourPoint& {
    return path.points[static_cast<std::size_t>(k)];
  };

  // 1. Segment lengths and the distance of every point along the path from its first.
  std::array<float, CONTOUR_PATH_POINTS> segment{};
  std::array<float, CONTOUR_PATH_POINTS> distance{};
  for (std::int32_t k = 1; k < n; ++k) {
    const auto s = static_cast<std::size_t>(k);
    segment[s - 1] = length(point(k).x - point(k - 1).x, point(k).y - point(k - 1).y);
    distance[s] = distance[s - 1] + segment[s - 1];
  }
  const float total = distance[static_cast<std::size_t>(n - 1)];
  const float w = level.label_width;
  const float hh = level.label_height / 2.0F;

  // The end point p of a label placed at m, or -1 when no label may stand at m.
  const auto label_end = [&](std::int32_t m, float running) -> std::int32_t {
    const ContourPoint& pm = point(m);
    if (running < 100.0F) return -1;
    if (!(total - distance[static_cast<std::size_t>(m)] > 2.0F * w)) return -1;
    if (level.level > 1 && !room_between_levels(pm.x, pm.y, grid, level)) return -1;
    for (std::int32_t p = m + 1; p < n; ++p) {
      const float straight = length(point(p).x - pm.x, point(p).y - pm.y);
      if (straight >= w) {
        const float along =
            distance[static_cast<std::size_t>(p)] - distance[static_cast<std::size_t>(m)];
        return straight >= 0.95F * along ? p : -1;
      }
    }
    return -1;
  };

  // 2. Pen up to the first point.
  pen.move_to(point(0).x, point(0).y);

  // 3. Segment by segment; the first label attempt falls at 40 % of the way along.
  float running = 100.0F - 0.4F * total;
  std::int32_t m = 0;
  while (m < n - 1) {
    const std::int32_t p = level.labelled && w > 0.0F ? label_end(m, running) : -1;
    if (p < 0) {
      pen.draw_to(point(m + 1).x, point(m + 1).y);
      running += segment[static_cast<std::size_t>(m)];
      ++m;
      continue;
    }

    // 4. The label: walk the segment into p in fifths to the first point more than w from m.
    const ContourPoint& pm = point(m);
    const ContourPoint& a = point(p - 1);
    const ContourPoint& b = point(p);
    float ux = 0.0F;
    float uy = 0.0F;
    float d = 0.0F;
    for (std::int32_t q = 1; q <= 5; ++q) {
      const float f = static_cast<float>(q) / 5.0F;
      ux = a.x + f * (b.x - a.x) - pm.x;
      uy = a.y + f * (b.y - a.y) - pm.y;
      d = length(ux, uy);
      if (d > w) break;
    }
    // The gap runs from m to e, w along the direction u; the text never reads right to left.
    const float ex = pm.x + w * ux / d;
    const float ey = pm.y + w * uy / d;
    float angle = 0.0F;
    if (ux != 0.0F) {
      angle = std::atan(uy / ux) * 180.0F / LABEL_PI;
    } else {
      angle = uy > 0.0F ? 90.0F : -90.0F;
    }
    // The text starts half a height in from the gap's starting end and half a height below
    // the line, so that it sits centred on the line.
    float sx = 0.0F;
    float sy = 0.0F;
    if (ux >= 0.0F) {
      sx = pm.x + hh * (ux + uy) / d;
      sy = pm.y + hh * (uy - ux) / d;
    } else {
      sx = ex - hh * (ux + uy) / d;
      sy = ey - hh * (uy - ux) / d;
    }
    pen.number(sx, sy, level.label_height, level.value, angle, level.decimals);
    pen.select_pen(level.pen_code);
    pen.move_to(ex, ey);
    pen.draw_to(b.x, b.y);
    m = p;
    running = 0.0F;
  }
}

}  // namespace kaldor
