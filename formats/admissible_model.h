// The models physics allows. The heat capacities a run divides by: a model data file whose
// layer or body heat capacity is 0, or whose permeable section holds a fluid without heat
// capacity, cannot run; and every value within its range.
#pragma once

#include <string>

#include "formats/model_header.h"

namespace kaldor {

// Refuses, with a KaldorError naming the file, the line and the columns, a header read from
// the top of model data file `file_name` in which the product of the two capacity factors is
// 0: of a layer, of the body (anomaly kind 0), or of the fluid when the section is permeable
// (without permeability the fluid carries nothing and its line is not used).
void check_heat_capacities(const ModelHeader& header, const std::string& file_name);

// Every check of a model no physics allows, as every face reads a model: the heat capacities
// above, then each value's range (check_admissible_values).
void check_admissible(const ModelHeader& header, const std::string& file_name);

}  // namespace kaldor
