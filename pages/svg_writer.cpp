#include "pages/svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "plotting/number_format.h"

namespace kaldor {

namespace {

constexpr double POINTS_PER_INCH = 72.0;
constexpr std::int32_t FRACTION_BITS = 8;  // positions are multiples of 1/256 point
constexpr std::int32_t SIGNIFICANT_DECIMALS = 6;
constexpr std::int32_t MOST_DECIMALS = 18;

// An affine map x' = xx x + xy y + x0, y' = yx x + yy y + y0, applied term by term in that
// order so that every position rounds the same way each time.
struct Affine {
  double xx = 1.0;
  double yx = 0.0;
  double xy = 0.0;
  double yy = 1.0;
  double x0 = 0.0;
  double y0 = 0.0;

  void apply(double& x, double& y) const {
    const double new_x = xx * x + xy * y;
    const double new_y = yx * x + yy * y;
    x = new_x + x0;
    y = new_y + y0;
  }
};

// first, then second.
Affine compose(const Affine& first, const Affine& second) {
  Affine r;
  r.xx = first.xx * second.xx + first.yx * second.xy;
  r.yx = first.xx * second.yx + first.yx * second.yy;
  r.xy = first.xy * second.xx + first.yy * second.xy;
  r.yy = first.xy * second.yx + first.yy * second.yy;
  r.x0 = first.x0 * second.xx + first.y0 * second.xy + second.x0;
  r.y0 = first.x0 * second.yx + first.y0 * second.yy + second.y0;
  return r;
}

// The nearest multiple of 1/256 (ties to even), as a count of 1/256.
std::int32_t to_grid(double value) {
  // Adding 1.5 2^44 leaves the multiples of 1/256 as the last bits of the sum's mantissa.
  constexpr double SHIFTER = static_cast<double>(1LL << (52 - FRACTION_BITS)) * 1.5;
  const double shifted = value + SHIFTER;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &shifted, sizeof bits);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFU));
}

double from_grid(std::int32_t value) {
  return static_cast<double>(value) / static_cast<double>(1 << FRACTION_BITS);
}

struct GridPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const GridPoint&) const = default;
};

enum class Op { move, line };

// The path of a page on the grid, built move by move with the rules of the earlier files:
// a move is only kept when a line follows it; a line of no length is kept only right after
// a move (it draws a dot), and then replaced by the next line; a line that goes on in the
// same direction as the line before it replaces that line's end.
class GridPath {
 public:
  void move_to(GridPoint p) {
    needs_move_ = true;
    has_current_ = true;
    current_ = p;
  }

  void line_to(GridPoint p) {
    if (!has_current_) {
      move_to(p);
      return;
    }
    if (needs_move_) {
      needs_move_ = false;
      add(Op::move, current_);
    }
    const Op last = ops_.back();
    if (last != Op::move && p == current_) return;
    if (last == Op::line) {
      const GridPoint before = points_[points_.size() - 2];
      if (before == current_) {
        drop_last();
      } else {
        const std::int64_t dx0 = static_cast<std::int64_t>(current_.x) - before.x;
        const std::int64_t dy0 = static_cast<std::int64_t>(current_.y) - before.y;
        const std::int64_t dx1 = static_cast<std::int64_t>(p.x) - current_.x;
        const std::int64_t dy1 = static_cast<std::int64_t>(p.y) - current_.y;
        const bool same_slope = dy0 * dx1 == dy1 * dx0;
        // The differences as the 32-bit values they are; a sign change in either means
        // the line turns back.
        const auto sign_differs = [](std::int64_t a, std::int64_t b) {
          return ((static_cast<std::int32_t>(a) ^ static_cast<std::int32_t>(b)) < 0);
        };
        const bool backwards = sign_differs(dx0, dx1) || sign_differs(dy0, dy1);
        if (same_slope && !backwards) drop_last();
      }
    }
    add(Op::line, p);
    current_ = p;
  }

  const std::vector<Op>& ops() const { return ops_; }
  const std::vector<GridPoint>& points() const { return points_; }

 private:
  void add(Op op, GridPoint p) {
    ops_.push_back(op);
    points_.push_back(p);
  }
  void drop_last() {
    ops_.pop_back();
    points_.pop_back();
  }

  std::vector<Op> ops_;
  std::vector<GridPoint> points_;
  GridPoint current_;
  bool needs_move_ = true;
  bool has_current_ = false;
};

void append(std::string& out, const char* text) {
  out.append(text);
}

}  // namespace

std::int64_t svg_group_id(std::int32_t page_number, bool screen) {
  const std::int64_t n = page_number;
  return screen ? 6 * n - 4 : 5 * n - 4;
}

void append_svg_number(double value, std::string& out) {
  if (value == 0.0) value = 0.0;  // no sign on a negative zero
  char buffer[64];
  char* end = nullptr;
  const double magnitude = value < 0.0 ? -value : value;
  if (magnitude >= 0.1) {
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                        SIGNIFICANT_DECIMALS)
              .ptr;
  } else {
    // Below 0.1, six significant digits: as many more decimals as zeros follow the point.
    end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                        MOST_DECIMALS)
              .ptr;
    const char* point = std::find(buffer, end, '.');
    std::int32_t zeros = 0;
    for (const char* p = point + 1; p < end && *p == '0'; ++p) ++zeros;
    const std::int32_t decimals = zeros + SIGNIFICANT_DECIMALS;
    if (decimals < MOST_DECIMALS) {
      end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
                .ptr;
    }
  }
  // Trailing zeros go, and the point with them when nothing follows it.
  const char* point = std::find(buffer, end, '.');
  if (point != end) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  out.append(buffer, end);
}

void append_page_svg(const std::vector<Stroke>& vectors, DrawableArea area,
                     const SvgPageStyle& style, std::string& out) {
  const double width = area.width * POINTS_PER_INCH;
  const double height = area.height * POINTS_PER_INCH;
  // 1. The document and the white paper.
  append(out,
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" "
         "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"");
  append_svg_number(width, out);
  append(out, "pt\" height=\"");
  append_svg_number(height, out);
  append(out, "pt\" viewBox=\"0 0 ");
  append_svg_number(width, out);
  out += ' ';
  append_svg_number(height, out);
  append(out, "\" version=\"1.1\">\n<g id=\"surface");
  out += std::to_string(style.group_id);
  append(out, "\">\n<rect x=\"0\" y=\"0\" width=\"");
  append_svg_number(width, out);
  append(out, "\" height=\"");
  append_svg_number(height, out);
  append(out, "\" style=\"fill:rgb(100%,100%,100%);fill-opacity:1;stroke:none;\"/>\n");

  // 2. The map from inches (y upwards) to points (y downwards), and back.
  const double top = as_written(area.height) * POINTS_PER_INCH;
  Affine to_points;
  to_points = compose(Affine{1.0, 0.0, 0.0, 1.0, 0.0, top}, to_points);
  to_points = compose(Affine{POINTS_PER_INCH, 0.0, 0.0, -POINTS_PER_INCH, 0.0, 0.0}, to_points);
  Affine to_inches;
  to_inches = compose(to_inches, Affine{1.0, 0.0, 0.0, 1.0, -0.0, -top});
  to_inches =
      compose(to_inches, Affine{1.0 / POINTS_PER_INCH, 0.0, 0.0, 1.0 / -POINTS_PER_INCH, 0.0, 0.0});

  // 3. The path on the grid, a subpath continuing where a vector starts at the end of the
  //    one before.
  const auto on_grid = [&](float x, float y) {
    double px = x;
    double py = y;
    to_points.apply(px, py);
    return GridPoint{to_grid(px), to_grid(py)};
  };
  GridPath path;
  bool have_end = false;
  float end_x = 0.0F;
  float end_y = 0.0F;
  for (const Stroke& v : vectors) {
    if (!have_end || v.x0 != end_x || v.y0 != end_y) path.move_to(on_grid(v.x0, v.y0));
    path.line_to(on_grid(v.x1, v.y1));
    end_x = v.x1;
    end_y = v.y1;
    have_end = true;
  }

  // 4. A page without a line has no path element.
  if (!path.ops().empty()) {
    append(out, "<path style=\"fill:none;stroke-width:");
    append_svg_number(style.line_width, out);
    append(out,
           ";stroke-linecap:round;stroke-linejoin:round;stroke:rgb(0%,0%,0%);stroke-opacity:1;"
           "stroke-miterlimit:10;\" d=\"");
    const std::vector<Op>& ops = path.ops();
    const std::vector<GridPoint>& points = path.points();
    for (std::size_t n = 0; n < ops.size(); ++n) {
      double x = from_grid(points[n].x);
      double y = from_grid(points[n].y);
      to_inches.apply(x, y);
      append(out, ops[n] == Op::move ? "M " : "L ");
      append_svg_number(x, out);
      out += ' ';
      append_svg_number(y, out);
      out += ' ';
    }
    append(out, "\" transform=\"matrix(");
    const double matrix[6] = {to_points.xx, to_points.yx, to_points.xy,
                              to_points.yy, to_points.x0, to_points.y0};
    for (std::size_t k = 0; k < 6; ++k) {
      if (k != 0) out += ',';
      append_svg_number(matrix[k], out);
    }
    append(out, ")\"/>\n");
  }
  append(out, "</g>\n</svg>\n");
}

}  // namespace kaldor
