// A model as the page's controls see it: its parameters by name (the names the model data
// file's fields have for programs), its Rayleigh number, the outline of its anomaly in km
// and the text of its model data file, which is what the page keeps and runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/model_header.h"

namespace kaldor {

struct OutlinePoint {
  float x_km = 0.0F;  // from the left edge
  float z_km = 0.0F;  // below the surface
};

struct ModelForm {
  ModelHeader header;
  std::string text;  // the model data file's text, every record in its columns
  std::vector<HeaderParameter> parameters;
  float rayleigh = 0.0F;  // as kaldor-export gives it
  // The anomaly's outline as the section pages draw it: the body's four corners (closed),
  // the fault's line from the left edge to the right, or the raised zone's trapezoid on the
  // bottom; empty for a model without an anomaly.
  std::vector<OutlinePoint> outline;
  bool outline_closed = false;
};

// The model data file's text read and checked (source names it in errors). Throws
// KaldorError naming the line and columns at fault.
ModelForm read_model_form(std::string_view text, const std::string& source);

// The model of text with one parameter set to value. Throws KaldorError when the model has
// no such parameter, its field cannot hold the value, or the model it makes cannot be run
// (a body that leaves the grid, ...).
ModelForm changed_model_form(std::string_view text, std::string_view name, double value);

// The model of text with several parameters set together (a body's corner dragged on the
// page moves its x and z, its centre all four corners), checked as a whole once all are set,
// so that no passing state between them is judged. Throws as changed_model_form does.
struct ParameterChange {
  std::string name;
  double value = 0.0;
};
ModelForm changed_model_form(std::string_view text, const std::vector<ParameterChange>& changes);

}  // namespace kaldor
