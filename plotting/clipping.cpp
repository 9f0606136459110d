// Liang-Barsky clipping against the drawable area, in double. A cut end is put exactly on
// the edge that cut it, and its other coordinate is interpolated from the nearer end, so
// that a vector along an edge stays inside and a long vector is not lost to cancellation.
#include "plotting/clipping.h"

#include <algorithm>
#include <cmath>

namespace kaldor {

namespace {

enum class Edge { none, left, right, bottom, top };

struct Window {
  double t0 = 0.0;
  double t1 = 1.0;
  Edge edge0 = Edge::none;
  Edge edge1 = Edge::none;
};

// Narrows the window for one edge: p * t <= q must hold. False when nothing is left.
bool narrow(double p, double q, Edge edge, Window& w) {
  if (p == 0.0) return q >= 0.0;
  const double t = q / p;
  if (p < 0.0) {
    if (t > w.t1) return false;
    if (t > w.t0) {
      w.t0 = t;
      w.edge0 = edge;
    }
  } else {
    if (t < w.t0) return false;
    if (t < w.t1) {
      w.t1 = t;
      w.edge1 = edge;
    }
  }
  return true;
}

}  // namespace

ClipResult clip_to_area(Stroke& vector, float width, float height) {
  // A vector with an end that is no number (NaN, infinite) cannot be placed on the page.
  if (!(std::isfinite(vector.x0) && std::isfinite(vector.y0) && std::isfinite(vector.x1) &&
        std::isfinite(vector.y1))) {
    return ClipResult::outside;
  }
  const double x0 = vector.x0;
  const double y0 = vector.y0;
  const double x1 = vector.x1;
  const double y1 = vector.y1;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  Window w;
  if (!(narrow(-dx, x0, Edge::left, w) && narrow(dx, width - x0, Edge::right, w) &&
        narrow(-dy, y0, Edge::bottom, w) && narrow(dy, height - y0, Edge::top, w))) {
    return ClipResult::outside;
  }
  if (w.edge0 == Edge::none && w.edge1 == Edge::none) return ClipResult::inside;

  const auto cut = [&](double t, Edge edge, float& x, float& y) {
    double cx = t <= 0.5 ? x0 + t * dx : x1 - (1.0 - t) * dx;
    double cy = t <= 0.5 ? y0 + t * dy : y1 - (1.0 - t) * dy;
    if (edge == Edge::left) cx = 0.0;
    if (edge == Edge::right) cx = width;
    if (edge == Edge::bottom) cy = 0.0;
    if (edge == Edge::top) cy = height;
    x = static_cast<float>(std::clamp(cx, 0.0, static_cast<double>(width)));
    y = static_cast<float>(std::clamp(cy, 0.0, static_cast<double>(height)));
  };
  Stroke cut_vector = vector;
  if (w.edge0 != Edge::none) cut(w.t0, w.edge0, cut_vector.x0, cut_vector.y0);
  if (w.edge1 != Edge::none) cut(w.t1, w.edge1, cut_vector.x1, cut_vector.y1);
  vector = cut_vector;
  return ClipResult::clipped;
}

}  // namespace kaldor
