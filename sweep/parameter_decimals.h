// The decimals a parameter's field of the model data file holds, by the parameter's name
// (permeability 2, base_temperature_c 1, layerN.base_km 3, ...): what a value must be rounded
// to before a model can take it. Programs that make designs round their values with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kaldor {

// The decimals of the field named, or nothing for a name that no model has; open_top, a whole
// number, has 0.
std::optional<std::int32_t> parameter_decimals(std::string_view name);

}  // namespace kaldor
