#include "model/initial_fields.h"

#include <cstdint>

#include "core/whole_numbers.h"
#include "model/anomaly_setup.h"

namespace kaldor {

namespace {

bool same_material(const NodeProperties& p, std::int32_t i, std::int32_t j1, std::int32_t j2) {
  return p.conductivity(i, j1) == p.conductivity(i, j2) &&
         p.capacity_a(i, j1) == p.capacity_a(i, j2) && p.capacity_b(i, j1) == p.capacity_b(i, j2);
}

// Layer properties, row by row. A row whose depth equals a layer's base belongs to the
// layer below; each later layer takes at least one row.
void fill_layers(const Section& section, const RockLayers& rock, NodeProperties& properties) {
  Array1<std::int32_t, MAX_LAYERS> base_row;
  const std::int32_t layers = rock.layer_count > MAX_LAYERS ? MAX_LAYERS : rock.layer_count;
  for (std::int32_t k = 1; k <= layers; ++k) {
    base_row(k) = nearest_index(rock.layer_base_depth(k) / section.dz);
  }
  std::int32_t layer = 1;
  for (std::int32_t j = 1; j <= section.nz; ++j) {
    if (base_row(layer) < j && layer < layers) ++layer;
    for (std::int32_t i = 1; i <= section.nx; ++i) {
      properties.conductivity(i, j) = rock.layer_conductivity(layer);
      properties.capacity_a(i, j) = rock.layer_capacity_a(layer);
      properties.capacity_b(i, j) = rock.layer_capacity_b(layer);
    }
  }
}

// For each column the rows, top down, where the material changes.
void find_interfaces(NodeProperties& properties) {
  properties.interface_rows.fill(0);
  for (std::int32_t i = 1; i <= properties.conductivity.nx(); ++i) {
    std::int32_t entry = 1;
    for (std::int32_t j = 2; j <= properties.conductivity.nz(); ++j) {
      if (!same_material(properties, i, j - 1, j)) {
        properties.interface_rows(i, entry) = j;
        ++entry;
      }
    }
  }
}

}  // namespace

void build_initial_fields(ModelState& model) {
  const Section& section = model.section;
  Fields& fields = model.fields;
  NodeProperties& properties = model.properties;

  // 1. Layer properties, row by row, on the section's grid.
  fields.temperature = section.grid<float>();
  fields.stream_function = section.grid<float>();
  properties.conductivity = section.grid<float>();
  properties.capacity_a = section.grid<float>();
  properties.capacity_b = section.grid<float>();
  properties.interface_rows = section.grid<std::int32_t>();
  fill_layers(section, model.layers, properties);

  // 2. Temperature growing linearly from 0 at the surface to the base temperature:
  //    T(i, j) = row_depth(j) / section_depth x base_temperature.
  for (std::int32_t j = 1; j <= section.nz; ++j) {
    for (std::int32_t i = 1; i <= section.nx; ++i) {
      fields.temperature(i, j) =
          section.row_depth(j) / section.section_depth * section.base_temperature;
    }
  }

  // 3. The anomaly of the model's kind.
  const Anomaly& anomaly = model.anomaly;
  switch (anomaly.anomaly_kind) {
    case AnomalyKind::body:
      apply_body(section, anomaly.body, fields, properties);
      break;
    case AnomalyKind::fault:
      apply_fault(section, anomaly.fault, fields, properties);
      break;
    case AnomalyKind::raised_zone:
      apply_raised_zone(section, anomaly.zone, fields);
      break;
    case AnomalyKind::none:
      break;
  }

  // 4. Property interfaces of the final properties.
  find_interfaces(properties);

  // 5. No flow yet.
  fields.stream_function.fill(0.0F);
}

}  // namespace kaldor
