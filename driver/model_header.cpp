/*
 * Reads the model header from fixed-column records, writes it back in the same layout, and
 * converts it into the model's units. read_model_header takes record 1, the layer count, one
 * record 3 per layer, the fluid record, then the records of the anomaly kind. write_model_header
 * emits the same records in the same order, with the same start columns and widths, so a results
 * file opens with the header as read. convert_model_units then copies every value into ModelState.
 * The three functions share one branching rule: kinds 0, 1 and 2 have their own records, and any
 * other kind has none.
 */
#include "driver/model_header.h"

#include <string>

#include "driver/errors.h"

namespace kaldor {

namespace {

// Field names passed to the field reader, e.g. k = 3 and "base depth" give "layer 3 base depth".
std::string layer_label(std::int32_t k, const char* what) {
  return "layer " + std::to_string(k) + " " + what;
}

std::string corner_label(std::int32_t k, const char* what) {
  return "corner " + std::to_string(k) + " " + what;
}

// The number of layer records a header holds, kept within the table.
std::int32_t stored_layers(std::int32_t layer_count) {
  // Clamps to 0..MAX_LAYERS so that writing and converting never index past the layer table. This
  // holds even for a header that did not come from read_model_header, e.g. a count of 40 gives 31
  // and -2 gives 0.
  if (layer_count < 0) return 0;
  return layer_count > MAX_LAYERS ? MAX_LAYERS : layer_count;
}

}  // namespace

ModelHeader read_model_header(LineReader& reader) {
  ModelHeader header;

  // 1. Record 1: section, base temperature, permeability, anomaly kind, top option.
  reader.next_line("record 1 (section size, base temperature, permeability, anomaly kind)");
  // The arguments are the start column, the width and the number of decimals, matching the column
  // notes in ModelHeader, e.g. section depth in columns 1-7 as fixed 7.3.
  header.section_depth = reader.real_field(1, 7, 3, "section depth");
  header.section_width = reader.real_field(8, 8, 3, "section width");
  header.base_temperature = reader.real_field(16, 7, 1, "base temperature");
  header.permeability = reader.real_field(23, 6, 2, "permeability");
  header.anomaly_kind = reader.integer_field(29, 3, "anomaly kind");
  header.open_top = reader.integer_field(32, 3, "flow option at the top");

  // 2. Record 2, then one record 3 per layer. The count is refused before any layer is read:
  // the layer table holds 31 layers, and no layer at all leaves the rock undefined.
  reader.next_line("record 2 (number of layers)");
  header.layer_count = reader.integer_field(1, 4, "number of layers");
  if (header.layer_count < 1 || header.layer_count > MAX_LAYERS) {
    // Names the file, the line and the columns, e.g. a count of 0 or 32 is reported as outside
    // 1..31. This happens before any record 3 is consumed.
    throw KaldorError(reader.file_name() + ", line " + std::to_string(reader.line_number()) +
                      ", columns 1-4 (number of layers): " + std::to_string(header.layer_count) +
                      " is outside 1.." + std::to_string(MAX_LAYERS));
  }
  for (std::int32_t k = 1; k <= header.layer_count; ++k) {
    reader.next_line("layer " + std::to_string(k) + " (record 3)");
    header.layer_base_depth(k) = reader.real_field(1, 7, 3, layer_label(k, "base depth"));
    header.layer_conductivity(k) = reader.real_field(8, 5, 1, layer_label(k, "conductivity"));
    header.layer_capacity_a(k) = reader.real_field(13, 5, 2, layer_label(k, "capacity factor A"));
    header.layer_capacity_b(k) = reader.real_field(18, 5, 2, layer_label(k, "capacity factor B"));
  }

  // 3. Record 4: the fluid.
  reader.next_line("record 4 (fluid)");
  header.fluid_capacity_a = reader.real_field(1, 5, 2, "fluid capacity factor A");
  header.fluid_capacity_b = reader.real_field(6, 5, 2, "fluid capacity factor B");
  header.viscosity = reader.real_field(11, 5, 2, "viscosity");

  // 4.-6. The anomaly's records for its kind; any other kind has none.
  if (header.anomaly_kind == 0) {
    // Kind 0 is a body with four corners and its own properties. The scalar fields of the other
    // kinds keep their default 0.
    for (std::int32_t k = 1; k <= 4; ++k) {
      reader.next_line("body corner " + std::to_string(k) + " (record 5)");
      header.corner_x(k) = reader.real_field(1, 8, 3, corner_label(k, "x"));
      header.corner_z(k) = reader.real_field(9, 7, 3, corner_label(k, "z"));
    }
    reader.next_line("body properties (record 6)");
    header.body_temperature = reader.real_field(1, 7, 1, "body temperature");
    header.body_conductivity = reader.real_field(8, 5, 1, "body conductivity");
    header.body_capacity_a = reader.real_field(13, 5, 2, "body capacity factor A");
    header.body_capacity_b = reader.real_field(18, 5, 2, "body capacity factor B");
  } else if (header.anomaly_kind == 1) {
    // Kind 1 has two records: the fault depths at both edges, then the offset.
    reader.next_line("fault depths (record 7)");
    header.fault_depth_left = reader.real_field(1, 8, 3, "fault depth at the left edge");
    header.fault_depth_right = reader.real_field(9, 7, 3, "fault depth at the right edge");
    reader.next_line("fault offset (record 8)");
    header.fault_offset = reader.real_field(1, 8, 3, "fault offset");
  } else if (header.anomaly_kind == 2) {
    // Kind 2 has the zone and flank widths, then the height fraction on its own line.
    reader.next_line("zone widths (record 9)");
    header.zone_width = reader.real_field(1, 8, 3, "zone width");
    header.flank_width = reader.real_field(9, 7, 3, "flank width");
    reader.next_line("zone height (record 10)");
    header.raise_fraction = reader.real_field(1, 8, 3, "zone height fraction");
  }
  return header;
}

void write_model_header(std::ostream& out, const ModelHeader& header) {
  // Each field uses the same width and decimals that read_model_header used for it, so the fields
  // land at the columns the reader expects.
  out << format_fixed_real(header.section_depth, 7, 3)
      << format_fixed_real(header.section_width, 8, 3)
      << format_fixed_real(header.base_temperature, 7, 1)
      << format_fixed_real(header.permeability, 6, 2)
      << format_fixed_integer(header.anomaly_kind, 3) << format_fixed_integer(header.open_top, 3)
      << '\n';
  // The count is written as stored, but the loop below writes only the records the table can hold.
  out << format_fixed_integer(header.layer_count, 4) << '\n';
  for (std::int32_t k = 1; k <= stored_layers(header.layer_count); ++k) {
    out << format_fixed_real(header.layer_base_depth(k), 7, 3)
        << format_fixed_real(header.layer_conductivity(k), 5, 1)
        << format_fixed_real(header.layer_capacity_a(k), 5, 2)
        << format_fixed_real(header.layer_capacity_b(k), 5, 2) << '\n';
  }
  out << format_fixed_real(header.fluid_capacity_a, 5, 2)
      << format_fixed_real(header.fluid_capacity_b, 5, 2)
      << format_fixed_real(header.viscosity, 5, 2) << '\n';
  if (header.anomaly_kind == 0) {
    for (std::int32_t k = 1; k <= 4; ++k) {
      out << format_fixed_real(header.corner_x(k), 8, 3)
          << format_fixed_real(header.corner_z(k), 7, 3) << '\n';
    }
    out << format_fixed_real(header.body_temperature, 7, 1)
        << format_fixed_real(header.body_conductivity, 5, 1)
        << format_fixed_real(header.body_capacity_a, 5, 2)
        << format_fixed_real(header.body_capacity_b, 5, 2) << '\n';
  } else if (header.anomaly_kind == 1) {
    out << format_fixed_real(header.fault_depth_left, 8, 3)
        << format_fixed_real(header.fault_depth_right, 7, 3) << '\n';
    out << format_fixed_real(header.fault_offset, 8, 3) << '\n';
  } else if (header.anomaly_kind == 2) {
    out << format_fixed_real(header.zone_width, 8, 3) << format_fixed_real(header.flank_width, 7, 3)
        << '\n';
    out << format_fixed_real(header.raise_fraction, 8, 3) << '\n';
  }
}

void convert_model_units(const ModelHeader& header, ModelState& model) {
  // 1. Lengths from km to cm.
  model.section_depth = header.section_depth * 100000.0F;
  model.section_width = header.section_width * 100000.0F;
  model.fault_depth_left = header.fault_depth_left * 100000.0F;
  model.fault_depth_right = header.fault_depth_right * 100000.0F;
  model.fault_offset = header.fault_offset * 100000.0F;
  model.zone_width = header.zone_width * 100000.0F;
  model.flank_width = header.flank_width * 100000.0F;

  // 2. The layer table; entries past the last layer are cleared.
  model.layer_count = header.layer_count;
  // Clearing the whole table first leaves every entry past layer_count at 0, since the loop below
  // overwrites only entries 1..count.
  model.layer_base_depth.fill(0.0F);
  model.layer_conductivity.fill(0.0F);
  model.layer_capacity_a.fill(0.0F);
  model.layer_capacity_b.fill(0.0F);
  for (std::int32_t k = 1; k <= stored_layers(header.layer_count); ++k) {
    // Conductivity is read in thousandths, e.g. 25.0 becomes 0.025. The capacity factors are
    // copied unchanged.
    model.layer_conductivity(k) = header.layer_conductivity(k) * 0.001F;
    model.layer_base_depth(k) = header.layer_base_depth(k) * 100000.0F;
    model.layer_capacity_a(k) = header.layer_capacity_a(k);
    model.layer_capacity_b(k) = header.layer_capacity_b(k);
  }

  // 3. The corners, whatever the kind (corners not read stay 0).
  for (std::int32_t k = 1; k <= 4; ++k) {
    // For kinds other than 0 the header's corners were never read, so what is copied is their
    // initial value.
    model.corner_x(k) = header.corner_x(k) * 100000.0F;
    model.corner_z(k) = header.corner_z(k) * 100000.0F;
  }

  // 4. Body conductivity, permeability and viscosity; the rest as read.
  model.body_conductivity = header.body_conductivity * 0.001F;
  // Permeability is read in units of 1e-11, e.g. 1.50 becomes 1.5e-11. Viscosity, like
  // conductivity, is read in thousandths.
  model.permeability = header.permeability * 1e-11F;
  model.viscosity = header.viscosity * 0.001F;
  // Temperatures, capacity factors, the option flags and the height fraction need no conversion.
  model.base_temperature = header.base_temperature;
  model.anomaly_kind = header.anomaly_kind;
  model.open_top = header.open_top;
  model.fluid_capacity_a = header.fluid_capacity_a;
  model.fluid_capacity_b = header.fluid_capacity_b;
  model.body_temperature = header.body_temperature;
  model.body_capacity_a = header.body_capacity_a;
  model.body_capacity_b = header.body_capacity_b;
  model.raise_fraction = header.raise_fraction;

  // 5. Node spacings.
  model.dz = model.section_depth / 30.0F;
  model.dx = model.section_width / 30.0F;
}

}  // namespace kaldor
