// What each parameter of a model data file means, for a program that shows the parameters
// (the Python module's Model.parameters and describe()): its units as the file holds it and a
// sentence. Keyed by the names model_header.h gives the parameters, with the layer or corner
// number N as in "layer2.conductivity".
#pragma once

#include <string_view>

namespace kaldor {

struct ParameterText {
  const char* units = "";        // as the model data file holds the value
  const char* description = "";  // a sentence for a reader who meets it first
};

// The text of the parameter of that name; empty for a name no model has.
ParameterText parameter_text(std::string_view name);

}  // namespace kaldor
