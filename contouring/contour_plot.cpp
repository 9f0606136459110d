// The contour lines of every level, traced and drawn through the drawing operations.
#include <algorithm>
#include <string>

#include "contouring/contour.h"
#include "contouring/contour_draw.h"
#include "contouring/contour_trace.h"
#include "plotting/number_format.h"
#include "plotting/plotting.h"
#include "plotting/stroke_font.h"

namespace kaldor {

namespace {

// Contour lines through the drawing operations.
class PlottingPen : public ContourPen {
 public:
  explicit PlottingPen(PlotSession& session) : session_(session) {}
  // The plotting layer has a single pen drawing single solid strokes, so the level's pen
  // code (pen x 100 + stroke) selects nothing.
  void select_pen(std::int16_t /*pen_code*/) override {}
  void move_to(float x, float y) override { plot_pen(session_, x, y, PEN_UP); }
  void draw_to(float x, float y) override { plot_pen(session_, x, y, PEN_DOWN); }
  void number(float x, float y, float height, float value, float angle,
              std::int32_t decimals) override {
    plot_number(session_, x, y, height, value, angle, decimals);
  }

 private:
  PlotSession& session_;
};

}  // namespace

void contour_plot(PlotSession& session, const ContourGridView& grid, const ContourLevels& levels,
                  float label_height) {
  // 1. Nothing to draw without levels, or on a grid too small, too large or too short.
  if (levels.count <= 0) return;
  const ContourGrid contour_grid = ContourGrid::spanning(grid);
  if (!contour_grid.usable()) return;
  const std::int32_t level_count = std::min(levels.count, MAX_LEVELS);

  // 2. Block tables and the grid's range; a flat or empty grid has no lines.
  ContourTracer tracer(contour_grid);
  if (!tracer.has_range()) return;

  // Steps 3 to 6 draw level L.
  PlottingPen pen(session);
  for (std::int32_t level = 1; level <= level_count; ++level) {
    const float cv = levels.values(level);
    // 3. Only levels strictly inside the grid's range.
    if (!(tracer.grid_min() < cv && cv < tracer.grid_max())) continue;
    // 4. The level's pen.
    pen.select_pen(levels.pens(level));
    // 5. The label and the gap it needs: its text and one more character.
    ContourLevelDrawing drawing;
    drawing.level = level;
    drawing.value = cv;
    drawing.previous_value = level > 1 ? levels.values(level - 1) : cv;
    drawing.pen_code = levels.pens(level);
    drawing.label_height = label_height;
    const std::int16_t style = levels.styles(level);
    drawing.labelled = style >= -1;
    drawing.decimals = style >= 0 ? style : -1;
    if (drawing.labelled) {
      drawing.label_width =
          stroke_text_width(format_plot_number(cv, drawing.decimals) + "*", label_height);
    }
    // 6. Trace the level's lines, each drawn as soon as it is traced.
    ContourPathDrawer drawer(contour_grid, drawing, pen);
    tracer.trace_level(cv, drawer);
  }
}

}  // namespace kaldor
