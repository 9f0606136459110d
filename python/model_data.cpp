/*
 * Builds the models a script works with and answers questions about them. Each loader fills a
 * fresh ModelState and keeps the checked header together with its names for messages.
 * model_replaced and model_rayleigh load a header again into a scratch state: the first only so
 * that the checks run on it, the second to take the Rayleigh number from its section, layers and
 * fluid.
 */
#include "python/model_data.h"

#include <charconv>
#include <cstdlib>
#include <memory>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "model/model_numbers.h"
#include "model/model_state.h"

namespace kaldor {

double shortest_decimal(float value) {
  char text[32];
  // Without a precision, std::to_chars writes the fewest digits that read back as the same float,
  // so 0.3f gives "0.3". One byte is held back for the NUL that strtod needs.
  const auto end = std::to_chars(text, text + sizeof text - 1, value).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

ModelData model_from_file(const std::string& path) {
  auto model = std::make_unique<ModelState>();
  return {load_model_file(path, *model), path, path};
}

ModelData model_from_text(std::string_view text, const std::string& source,
                          const std::string& model_file) {
  auto model = std::make_unique<ModelState>();
  return {load_model_text(text, source, *model), source, model_file};
}

std::vector<ParameterValue> model_parameters(const ModelData& model) {
  std::vector<ParameterValue> values;
  for (const HeaderParameter& p : header_parameters(model.header)) {
    // Integer parameters widen exactly; the others go through shortest_decimal, so scripts see 0.3
    // rather than the float's widened bits.
    values.push_back(
        {p.name, p.integer ? static_cast<double>(p.value) : shortest_decimal(p.value), p.integer});
  }
  return values;
}

ModelData model_replaced(const ModelData& model,
                         const std::vector<std::pair<std::string, double>>& changes) {
  // Changes are made on a copy, so the caller's model is left untouched when a change throws.
  ModelData changed = model;
  for (const auto& [name, value] : changes) {
    try {
      set_header_parameter(changed.header, name, value);
    } catch (const KaldorError& e) {
      // The error is placed at the model's source and the parameter's name.
      throw PlacedError(e.what(), {model.source, 0, 0, 0, name});
    }
  }
  auto state = std::make_unique<ModelState>();
  // The scratch state is thrown away; loading it only runs the checks on the changed header, and
  // its messages name the source "as changed".
  load_header(changed.header, model.source + " as changed", *state);
  return changed;
}

float model_rayleigh(const ModelData& model) {
  auto state = std::make_unique<ModelState>();
  load_header(model.header, model.source, *state);
  return rayleigh_number(state->section, state->layers, state->fluid);
}

}  // namespace kaldor
