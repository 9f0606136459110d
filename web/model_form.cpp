/*
 * Builds the page's view of a model from its data file's text. The text is loaded into a header
 * and a model state, and form_of gathers the header's parameters, the text regenerated from the
 * header, the Rayleigh number and the anomaly's outline. A change reloads the original text, sets
 * each named header field in turn, and only then rebuilds the model from the changed header, so
 * the checks see the final set of values.
 */
#include "web/model_form.h"

#include "formats/model_loading.h"
#include "model/model_numbers.h"
#include "model/model_state.h"

namespace kaldor {

namespace {

void set_outline(const ModelHeader& h, ModelForm& form) {
  switch (anomaly_kind_from_code(h.anomaly_kind)) {
    case AnomalyKind::body:
      for (std::int32_t k = 1; k <= 4; ++k) form.outline.push_back({h.corner_x(k), h.corner_z(k)});
      form.outline_closed = true;
      break;
    case AnomalyKind::fault:
      form.outline.push_back({0.0F, h.fault_depth_left});
      form.outline.push_back({h.section_width, h.fault_depth_right});
      break;
    case AnomalyKind::raised_zone: {
      // Centred across the section, its flat top raise_fraction of the depth above the base.
      const float top_left = h.section_width / 2.0F - h.zone_width / 2.0F;
      const float top_right = top_left + h.zone_width;
      // With width 100, zone_width 20, depth 10 and raise_fraction 0.3, the top runs from x 40 to
      // 60 at z 7, and the flanks meet the base flank_width further out.
      const float top = h.section_depth * (1.0F - h.raise_fraction);
      form.outline.push_back({top_left - h.flank_width, h.section_depth});
      form.outline.push_back({top_left, top});
      form.outline.push_back({top_right, top});
      form.outline.push_back({top_right + h.flank_width, h.section_depth});
      break;
    }
    case AnomalyKind::none:
      break;
  }
}

ModelForm form_of(const ModelHeader& header, const ModelState& model) {
  ModelForm form;
  form.header = header;
  form.text = model_text(header);
  form.parameters = header_parameters(header);
  form.rayleigh = rayleigh_number(model.section, model.layers, model.fluid);
  set_outline(header, form);
  return form;
}

}  // namespace

ModelForm read_model_form(std::string_view text, const std::string& source) {
  ModelState model;
  const ModelHeader header = load_model_text(text, source, model);
  return form_of(header, model);
}

ModelForm changed_model_form(std::string_view text, std::string_view name, double value) {
  return changed_model_form(text, {{std::string(name), value}});
}

ModelForm changed_model_form(std::string_view text, const std::vector<ParameterChange>& changes) {
  ModelState model;
  ModelHeader header = load_model_text(text, "the model", model);
  for (const ParameterChange& change : changes) set_header_parameter(header, change.name, change.value);
  ModelState changed;
  // Loading the changed header applies the model's checks to the new values; the first model only
  // supplied the header.
  load_header(header, "the model", changed);
  return form_of(header, changed);
}

}  // namespace kaldor
