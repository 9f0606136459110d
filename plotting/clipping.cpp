// Liang-Barsky clipping against the drawable area, in double so that the cut ends land on
// the edge itself and a vector along an edge stays inside.
#include "plotting/clipping.h"

#include <algorithm>

namespace kaldor {

namespace {

// Narrows [t0, t1] for one edge: p * t <= q must hold. False when nothing is left.
bool narrow(double p, double q, double& t0, double& t1) {
  if (p == 0.0) return q >= 0.0;
  const double t = q / p;
  if (p < 0.0) {
    if (t > t1) return false;
    t0 = std::max(t0, t);
  } else {
    if (t < t0) return false;
    t1 = std::min(t1, t);
  }
  return true;
}

}  // namespace

ClipResult clip_to_area(Stroke& vector, float width, float height) {
  const double x0 = vector.x0;
  const double y0 = vector.y0;
  const double dx = static_cast<double>(vector.x1) - x0;
  const double dy = static_cast<double>(vector.y1) - y0;
  double t0 = 0.0;
  double t1 = 1.0;
  if (!(narrow(-dx, x0, t0, t1) && narrow(dx, width - x0, t0, t1) && narrow(-dy, y0, t0, t1) &&
        narrow(dy, height - y0, t0, t1))) {
    return ClipResult::outside;
  }
  if (t0 == 0.0 && t1 == 1.0) return ClipResult::inside;
  const auto cut = [&](double t, float& x, float& y) {
    x = static_cast<float>(std::clamp(x0 + t * dx, 0.0, static_cast<double>(width)));
    y = static_cast<float>(std::clamp(y0 + t * dy, 0.0, static_cast<double>(height)));
  };
  Stroke cut_vector = vector;
  if (t0 > 0.0) cut(t0, cut_vector.x0, cut_vector.y0);
  if (t1 < 1.0) cut(t1, cut_vector.x1, cut_vector.y1);
  vector = cut_vector;
  return ClipResult::clipped;
}

}  // namespace kaldor
