#include "sweep/parameter_decimals.h"

#include "formats/model_header.h"

namespace kaldor {

std::optional<std::int32_t> parameter_decimals(std::string_view name) {
  // Every name some model has: all layers, and each kind of anomaly in turn.
  ModelHeader header;
  header.layer_count = MAX_LAYERS;
  for (std::int32_t kind = 0; kind <= 2; ++kind) {
    header.anomaly_kind = kind;
    for (const HeaderParameter& parameter : header_parameters(header)) {
      if (parameter.name == name) return parameter.integer ? 0 : parameter.decimals;
    }
  }
  return std::nullopt;
}

}  // namespace kaldor
