// Drawing of one traced contour line as a polyline, with the level's value written into a
// gap of the line where the line is long, straight and uncrowded enough.
#pragma once

#include <cstdint>

#include "contouring/contour_trace.h"

namespace kaldor {

// The pen operations a contour line is drawn with (the drawing operations in the program,
// a recorder in tests).
class ContourPen {
 public:
  virtual ~ContourPen() = default;
  virtual void select_pen(std::int16_t pen_code) = 0;
  virtual void move_to(float x, float y) = 0;
  virtual void draw_to(float x, float y) = 0;
  virtual void number(float x, float y, float height, float value, float angle,
                      std::int32_t decimals) = 0;
};

// How the lines of one level are drawn.
struct ContourLevelDrawing {
  std::int32_t level = 1;       // level number L, 1-based
  float value = 0.0F;           // the level, cv
  float previous_value = 0.0F;  // the value of level L - 1 (used when L > 1)
  std::int16_t pen_code = 101;  // pen and stroke, selected again after a label
  bool labelled = false;        // the level's lines may carry a label
  std::int32_t decimals = -1;   // decimals of the label, as plot_number takes them
  float label_width = 0.0F;     // length of the gap: the label text and one more character
  float label_height = 0.0F;    // inches
};

// Draws a path of two or more points (a single point draws nothing).
void draw_contour_path(const ContourPath& path, const ContourGrid& grid,
                       const ContourLevelDrawing& level, ContourPen& pen);

// Draws each path as the tracer hands it over.
class ContourPathDrawer : public PathSink {
 public:
  ContourPathDrawer(const ContourGrid& grid, const ContourLevelDrawing& level, ContourPen& pen)
      : grid_(grid), level_(level), pen_(pen) {}
  void path_traced(const ContourPath& path) override {
    draw_contour_path(path, grid_, level_, pen_);
  }

 private:
  const ContourGrid& grid_;
  const ContourLevelDrawing& level_;
  ContourPen& pen_;
};

}  // namespace kaldor
