// The model header's records, read and written through one table of records and fields.
#include "formats/model_header.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/errors.h"
#include "core/text_lines.h"
#include "core/units.h"

namespace kaldor {

namespace {

using LayerValues = Array1<float, MAX_LAYERS>;
using CornerValues = Array1<float, 4>;

// The range of values a real field may hold for a model to mean physics: above `lowest`
// (or from it, when `from_lowest`) up to `highest`, for the reason given. A value the run
// does not use (the fluid of an impermeable section) is not checked when `if_permeable`.
struct Admissible {
  double lowest;
  bool from_lowest;
  double highest;
  bool if_permeable;
  const char* reason;
};

// Absolute zero, and the hottest rock that stays solid and porous: basaltic magma melts near
// 1,200 C, so above 1,300 C no rock of the crust is the porous solid through which Darcy's
// law carries the pore fluid.
constexpr double ABSOLUTE_ZERO_C = -273.15;
constexpr double HOTTEST_ROCK_C = 1300.0;
constexpr double UNBOUNDED = 3.0e38;

constexpr Admissible POSITIVE_LENGTH{0.0, false, UNBOUNDED, false, "a section has a size"};
constexpr Admissible ROCK_TEMPERATURE{ABSOLUTE_ZERO_C, true, HOTTEST_ROCK_C, false,
                                      "absolute zero up to the hottest rock of the crust that "
                                      "stays a porous solid"};
constexpr Admissible PERMEABILITY{0.0, true, UNBOUNDED, false,
                                  "0 for rock that lets no fluid through"};
constexpr Admissible CONDUCTIVITY{0.0, false, UNBOUNDED, false, "every rock conducts heat"};
constexpr Admissible CAPACITY{0.0, false, UNBOUNDED, false, "every rock stores heat"};
constexpr Admissible FLUID_CAPACITY{0.0, false, UNBOUNDED, true, "a fluid that flows carries heat"};
constexpr Admissible VISCOSITY{0.0, false, UNBOUNDED, true, "a fluid that flows is viscous"};
constexpr Admissible FRACTION{0.0, true, 1.0, false, "a fraction of the section depth"};

// One field of a record: its columns, its decimals (a real field), its name in error
// reports and its parameter name for programs ('#' stands for the item of a repeated record:
// the layer or the corner; no parameter name for the codes that shape the file), and the
// member of the header it fills: a real, a real of each layer or corner, or an integer.
struct HeaderField {
  std::int32_t first_column = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
  const char* name = "";
  const char* parameter = nullptr;
  float ModelHeader::*real = nullptr;
  LayerValues ModelHeader::*per_layer = nullptr;
  CornerValues ModelHeader::*per_corner = nullptr;
  std::int32_t ModelHeader::*integer = nullptr;
  // An option code: one of 0..codes-1, and the record's option fields are written only when
  // one of them is not 0 (a classic model's lines stay as they always were).
  std::int32_t codes = 0;
  // A count of grid nodes: 0 (or blank) the classic 31, else odd from 11 to 241; optional and
  // written only when not 0, as the option codes are.
  bool node_count = false;
  // The values physics allows; none when null.
  const Admissible* admissible = nullptr;
};

// A real field with the values physics allows.
constexpr HeaderField ranged(HeaderField f, const Admissible& admissible) {
  f.admissible = &admissible;
  return f;
}

// A field of the table: a real (with its decimals) or an integer, by the member it fills.
template <typename Member>
constexpr HeaderField field(std::int32_t first, std::int32_t width, std::int32_t decimals,
                            const char* name, const char* parameter, Member ModelHeader::*member) {
  HeaderField f{first, width, decimals, name, parameter};
  if constexpr (std::is_same_v<Member, float>) {
    f.real = member;
  } else if constexpr (std::is_same_v<Member, LayerValues>) {
    f.per_layer = member;
  } else if constexpr (std::is_same_v<Member, CornerValues>) {
    f.per_corner = member;
  } else {
    f.integer = member;
  }
  return f;
}

// An option code of record 1: 0 (or blank) the classic choice, 1 the other.
constexpr HeaderField option(std::int32_t first, const char* name, const char* parameter,
                             std::int32_t ModelHeader::*member) {
  HeaderField f = field(first, 3, 0, name, parameter, member);
  f.codes = 2;
  return f;
}

// A count of the grid's nodes one way, in columns first..first+3 of record 1.
constexpr HeaderField node_count(std::int32_t first, const char* name, const char* parameter,
                                 std::int32_t ModelHeader::*member) {
  HeaderField f = field(first, 4, 0, name, parameter, member);
  f.node_count = true;
  return f;
}

// Whether a field may be left off its line: the options and the node counts.
constexpr bool optional_field(const HeaderField& f) {
  return f.codes != 0 || f.node_count;
}

// The real a field holds for item k, or null for an integer field. Header is ModelHeader
// when reading and const ModelHeader when writing.
template <typename Header>
auto* real_slot(Header& header, const HeaderField& f, std::int32_t k) {
  using Real = std::conditional_t<std::is_const_v<Header>, const float, float>;
  Real* slot = nullptr;
  if (f.real != nullptr) slot = &(header.*f.real);
  if (f.per_layer != nullptr) slot = &(header.*f.per_layer)(k);
  if (f.per_corner != nullptr) slot = &(header.*f.per_corner)(k);
  return slot;
}

enum class Present { always, body, fault, raised_zone };
enum class Repeat { once, per_layer, per_corner };

struct HeaderRecord {
  const char* name;  // names the record in error reports; '#' stands for the item
  Present present;
  Repeat repeat;
  std::span<const HeaderField> fields;
};

constexpr HeaderField SECTION_FIELDS[] = {
    ranged(field(1, 7, 3, "section depth", "depth_km", &ModelHeader::section_depth),
           POSITIVE_LENGTH),
    ranged(field(8, 8, 3, "section width", "width_km", &ModelHeader::section_width),
           POSITIVE_LENGTH),
    ranged(
        field(16, 7, 1, "base temperature", "base_temperature_c", &ModelHeader::base_temperature),
        ROCK_TEMPERATURE),
    ranged(field(23, 6, 2, "permeability", "permeability", &ModelHeader::permeability),
           PERMEABILITY),
    field(29, 3, 0, "anomaly kind", nullptr, &ModelHeader::anomaly_kind),
    field(32, 3, 0, "flow option at the top", "open_top", &ModelHeader::open_top),
    option(35, "contact rule", "contact_rule", &ModelHeader::contact_rule),
    option(38, "side rule", "sides", &ModelHeader::side_rule),
    option(41, "surface heat flow rule", "surface_heat_flow", &ModelHeader::heat_flow_rule),
    node_count(44, "nodes across", "nodes_across", &ModelHeader::nodes_across),
    node_count(48, "nodes down", "nodes_down", &ModelHeader::nodes_down),
    option(52, "horizontal time stepping", "horizontal", &ModelHeader::horizontal_rule),
};
constexpr HeaderField LAYER_COUNT_FIELDS[] = {
    field(1, 4, 0, "number of layers", nullptr, &ModelHeader::layer_count),
};
constexpr HeaderField LAYER_FIELDS[] = {
    field(1, 7, 3, "layer # base depth", "layer#.base_km", &ModelHeader::layer_base_depth),
    ranged(field(8, 5, 1, "layer # conductivity", "layer#.conductivity",
                 &ModelHeader::layer_conductivity),
           CONDUCTIVITY),
    ranged(field(13, 5, 2, "layer # capacity factor A", "layer#.capacity_a",
                 &ModelHeader::layer_capacity_a),
           CAPACITY),
    ranged(field(18, 5, 2, "layer # capacity factor B", "layer#.capacity_b",
                 &ModelHeader::layer_capacity_b),
           CAPACITY),
};
constexpr HeaderField FLUID_FIELDS[] = {
    ranged(field(1, 5, 2, "fluid capacity factor A", "fluid.capacity_a",
                 &ModelHeader::fluid_capacity_a),
           FLUID_CAPACITY),
    ranged(field(6, 5, 2, "fluid capacity factor B", "fluid.capacity_b",
                 &ModelHeader::fluid_capacity_b),
           FLUID_CAPACITY),
    ranged(field(11, 5, 2, "viscosity", "fluid.viscosity", &ModelHeader::viscosity), VISCOSITY),
};
constexpr HeaderField CORNER_FIELDS[] = {
    field(1, 8, 3, "corner # x", "body.corner#.x_km", &ModelHeader::corner_x),
    field(9, 7, 3, "corner # z", "body.corner#.z_km", &ModelHeader::corner_z),
};
constexpr HeaderField BODY_FIELDS[] = {
    ranged(field(1, 7, 1, "body temperature", "body.temperature_c", &ModelHeader::body_temperature),
           ROCK_TEMPERATURE),
    ranged(
        field(8, 5, 1, "body conductivity", "body.conductivity", &ModelHeader::body_conductivity),
        CONDUCTIVITY),
    ranged(
        field(13, 5, 2, "body capacity factor A", "body.capacity_a", &ModelHeader::body_capacity_a),
        CAPACITY),
    ranged(
        field(18, 5, 2, "body capacity factor B", "body.capacity_b", &ModelHeader::body_capacity_b),
        CAPACITY),
};
constexpr HeaderField FAULT_DEPTH_FIELDS[] = {
    field(1, 8, 3, "fault depth at the left edge", "fault.left_km", &ModelHeader::fault_depth_left),
    field(9, 7, 3, "fault depth at the right edge", "fault.right_km",
          &ModelHeader::fault_depth_right),
};
constexpr HeaderField FAULT_OFFSET_FIELDS[] = {
    field(1, 8, 3, "fault offset", "fault.throw_km", &ModelHeader::fault_offset),
};
constexpr HeaderField ZONE_WIDTH_FIELDS[] = {
    field(1, 8, 3, "zone width", "zone.top_km", &ModelHeader::zone_width),
    field(9, 7, 3, "flank width", "zone.flank_km", &ModelHeader::flank_width),
};
constexpr HeaderField ZONE_HEIGHT_FIELDS[] = {
    ranged(field(1, 8, 3, "zone height fraction", "zone.height", &ModelHeader::raise_fraction),
           FRACTION),
};

// The records in file order.
constexpr HeaderRecord RECORDS[] = {
    {"record 1 (section size, base temperature, permeability, anomaly kind)", Present::always,
     Repeat::once, SECTION_FIELDS},
    {"record 2 (number of layers)", Present::always, Repeat::once, LAYER_COUNT_FIELDS},
    {"layer # (record 3)", Present::always, Repeat::per_layer, LAYER_FIELDS},
    {"record 4 (fluid)", Present::always, Repeat::once, FLUID_FIELDS},
    {"body corner # (record 5)", Present::body, Repeat::per_corner, CORNER_FIELDS},
    {"body properties (record 6)", Present::body, Repeat::once, BODY_FIELDS},
    {"fault depths (record 7)", Present::fault, Repeat::once, FAULT_DEPTH_FIELDS},
    {"fault offset (record 8)", Present::fault, Repeat::once, FAULT_OFFSET_FIELDS},
    {"zone widths (record 9)", Present::raised_zone, Repeat::once, ZONE_WIDTH_FIELDS},
    {"zone height (record 10)", Present::raised_zone, Repeat::once, ZONE_HEIGHT_FIELDS},
};

bool is_present(const HeaderRecord& record, const ModelHeader& header) {
  switch (record.present) {
    case Present::always:
      return true;
    case Present::body:
      return header.anomaly_kind == 0;
    case Present::fault:
      return header.anomaly_kind == 1;
    case Present::raised_zone:
      return header.anomaly_kind == 2;
  }
  return false;
}

// The number of layer records a header holds, kept within the table.
std::int32_t stored_layers(std::int32_t layer_count) {
  if (layer_count < 0) return 0;
  return layer_count > MAX_LAYERS ? MAX_LAYERS : layer_count;
}

// The number of lines a record takes: one per layer (the layers the table holds), one per
// corner, or one.
std::int32_t lines_of(const HeaderRecord& record, const ModelHeader& header) {
  switch (record.repeat) {
    case Repeat::per_layer:
      return stored_layers(header.layer_count);
    case Repeat::per_corner:
      return 4;
    case Repeat::once:
      return 1;
  }
  return 1;
}

// A record's or field's name with the item number in place of '#'.
std::string named(std::string_view name, std::int32_t k) {
  std::string text(name);
  const std::size_t mark = text.find('#');
  if (mark != std::string::npos) text.replace(mark, 1, std::to_string(k));
  return text;
}

// The layer table holds 31 layers, and no layer at all leaves the rock undefined.
void check_layer_count(const LineReader& reader, std::int32_t layer_count) {
  if (layer_count < 1 || layer_count > MAX_LAYERS) {
    throw PlacedError(reader.file_name() + ", line " + std::to_string(reader.line_number()) +
                          ", columns 1-4 (number of layers): " + std::to_string(layer_count) +
                          " is outside 1.." + std::to_string(MAX_LAYERS),
                      {reader.file_name(), reader.line_number(), 1, 4, ""});
  }
}

// An option's code must name one of its choices: an unknown code read as the classic choice
// would run another model than the one asked for.
void check_code(const LineReader& reader, const HeaderField& f, std::int32_t value,
                const std::string& name) {
  std::string fault;
  if (f.codes != 0 && !(value >= 0 && value < f.codes)) {
    fault = " is not one of its codes (0 or blank: classic, 1)";
  }
  if (f.node_count && !node_count_allowed(value)) {
    fault = " is not " + std::string(NODE_COUNT_CHOICES);
  }
  if (fault.empty()) return;
  throw PlacedError(
      reader.file_name() + ", line " + std::to_string(reader.line_number()) + ", columns " +
          std::to_string(f.first_column) + "-" + std::to_string(f.first_column + f.width - 1) +
          " (" + name + "): " + std::to_string(value) + fault,
      {reader.file_name(), reader.line_number(), f.first_column, f.first_column + f.width - 1, ""});
}

// Which optional fields of a record are written: none when all are 0, so that a classic
// model's lines stay as they always were; else the three option codes of columns 35-43
// together (as files with options have always been written) and every later field up to
// the last that is not 0 (the fields before it holding their places).
struct WrittenOptions {
  std::int32_t last_column = 0;  // first column of the last optional field written; 0: none

  bool writes(const HeaderField& f) const {
    return !optional_field(f) || f.first_column <= last_column;
  }
};

WrittenOptions written_options(const HeaderRecord& record, const ModelHeader& header) {
  WrittenOptions written;
  constexpr std::int32_t LAST_OF_THE_FIRST_CODES = 41;
  for (const HeaderField& f : record.fields) {
    if (optional_field(f) && header.*f.integer != 0) {
      written.last_column = std::max(f.first_column, LAST_OF_THE_FIRST_CODES);
    }
  }
  return written;
}

}  // namespace

ModelHeader read_model_header(LineReader& reader) {
  ModelHeader header;
  for (const HeaderRecord& record : RECORDS) {
    if (!is_present(record, header)) continue;
    // The count is refused before any layer record is read.
    if (record.repeat == Repeat::per_layer) check_layer_count(reader, header.layer_count);
    for (std::int32_t k = 1; k <= lines_of(record, header); ++k) {
      reader.next_line(named(record.name, k));
      for (const HeaderField& f : record.fields) {
        const std::string name = named(f.name, k);
        if (float* value = real_slot(header, f, k)) {
          *value = reader.kept_real_field(f.first_column, f.width, f.decimals, name);
        } else {
          header.*f.integer = reader.integer_field(f.first_column, f.width, name);
          check_code(reader, f, header.*f.integer, name);
        }
      }
    }
  }
  return header;
}

void write_model_header(std::ostream& out, const ModelHeader& header) {
  for (const HeaderRecord& record : RECORDS) {
    if (!is_present(record, header)) continue;
    const WrittenOptions options = written_options(record, header);
    for (std::int32_t k = 1; k <= lines_of(record, header); ++k) {
      std::string line;
      for (const HeaderField& f : record.fields) {
        if (!options.writes(f)) continue;
        const float* value = real_slot(header, f, k);
        line += value != nullptr ? format_fixed_real(*value, f.width, f.decimals)
                                 : format_fixed_integer(header.*f.integer, f.width);
      }
      out << line << '\n';
    }
  }
}

std::vector<HeaderLineColumns> header_line_columns(const std::vector<std::string>& lines) {
  std::vector<HeaderLineColumns> layout;
  // The integers read so far (kind and count), which decide the records that follow.
  ModelHeader shape;
  for (const HeaderRecord& record : RECORDS) {
    if (!is_present(record, shape)) continue;
    if (record.repeat == Repeat::per_layer &&
        (shape.layer_count < 1 || shape.layer_count > MAX_LAYERS)) {
      return layout;
    }
    for (std::int32_t k = 1; k <= lines_of(record, shape); ++k) {
      if (layout.size() == lines.size()) return layout;
      const std::string& line = lines[layout.size()];
      HeaderLineColumns columns{named(record.name, k), {}};
      bool readable = true;
      for (const HeaderField& f : record.fields) {
        // The options are optional: a line that ends before them has none.
        if (optional_field(f) && static_cast<std::int32_t>(line.size()) < f.first_column) {
          continue;
        }
        columns.fields.push_back(
            {f.first_column, f.width, f.decimals, f.integer != nullptr, named(f.name, k)});
        if (f.integer != nullptr &&
            !parse_fixed_integer(field_chars(line, f.first_column, f.width), shape.*f.integer)) {
          readable = false;
        }
      }
      layout.push_back(std::move(columns));
      if (!readable) return layout;
    }
  }
  return layout;
}

void convert_model_units(const ModelHeader& header, ModelState& model) {
  Section& section = model.section;
  RockLayers& layers = model.layers;
  Anomaly& anomaly = model.anomaly;

  // 1. Lengths from km to cm.
  section.section_depth = header.section_depth * CM_PER_KM;
  section.section_width = header.section_width * CM_PER_KM;
  anomaly.fault.fault_depth_left = header.fault_depth_left * CM_PER_KM;
  anomaly.fault.fault_depth_right = header.fault_depth_right * CM_PER_KM;
  anomaly.fault.fault_offset = header.fault_offset * CM_PER_KM;
  anomaly.zone.zone_width = header.zone_width * CM_PER_KM;
  anomaly.zone.flank_width = header.flank_width * CM_PER_KM;

  // 2. The layer table; entries past the last layer are cleared.
  layers = RockLayers{};
  layers.layer_count = header.layer_count;
  for (std::int32_t k = 1; k <= stored_layers(header.layer_count); ++k) {
    layers.layer_conductivity(k) = header.layer_conductivity(k) * 0.001F;
    layers.layer_base_depth(k) = header.layer_base_depth(k) * CM_PER_KM;
    layers.layer_capacity_a(k) = header.layer_capacity_a(k);
    layers.layer_capacity_b(k) = header.layer_capacity_b(k);
  }

  // 3. The corners, whatever the kind (corners not read stay 0).
  for (std::int32_t k = 1; k <= 4; ++k) {
    anomaly.body.corner_x(k) = header.corner_x(k) * CM_PER_KM;
    anomaly.body.corner_z(k) = header.corner_z(k) * CM_PER_KM;
  }

  // 4. Body conductivity, permeability and viscosity; the rest as read. The file's codes
  //    become the anomaly's kind and the top's flow option.
  anomaly.body.body_conductivity = header.body_conductivity * 0.001F;
  section.permeability = header.permeability * 1e-11F;
  model.fluid.viscosity = header.viscosity * 0.001F;
  section.base_temperature = header.base_temperature;
  anomaly.anomaly_kind = anomaly_kind_from_code(header.anomaly_kind);
  section.open_top = header.open_top == 1;
  model.options.contact = contact_rule_from_code(header.contact_rule);
  model.options.sides = side_rule_from_code(header.side_rule);
  model.options.heat_flow = heat_flow_rule_from_code(header.heat_flow_rule);
  model.options.horizontal = horizontal_rule_from_code(header.horizontal_rule);
  model.fluid.fluid_capacity_a = header.fluid_capacity_a;
  model.fluid.fluid_capacity_b = header.fluid_capacity_b;
  anomaly.body.body_temperature = header.body_temperature;
  anomaly.body.body_capacity_a = header.body_capacity_a;
  anomaly.body.body_capacity_b = header.body_capacity_b;
  anomaly.zone.raise_fraction = header.raise_fraction;

  // 5. The grid's nodes and their spacings.
  section.nx = stored_node_count(header.nodes_across);
  section.nz = stored_node_count(header.nodes_down);
  section.set_spacings();
}

namespace {

// The header's parameters with their fields, in file order.
struct FoundParameter {
  HeaderParameter parameter;
  const HeaderField* field = nullptr;
  std::int32_t item = 0;
};

std::vector<FoundParameter> find_parameters(const ModelHeader& header) {
  std::vector<FoundParameter> found;
  std::int32_t line = 0;
  for (const HeaderRecord& record : RECORDS) {
    if (!is_present(record, header)) continue;
    for (std::int32_t k = 1; k <= lines_of(record, header); ++k) {
      ++line;
      for (const HeaderField& f : record.fields) {
        if (f.parameter == nullptr) continue;
        FoundParameter p;
        p.parameter.name = named(f.parameter, k);
        const float* value = real_slot(header, f, k);
        p.parameter.integer = value == nullptr;
        p.parameter.value = value != nullptr ? *value : static_cast<float>(header.*f.integer);
        p.parameter.line = line;
        p.parameter.first_column = f.first_column;
        p.parameter.width = f.width;
        p.parameter.decimals = f.decimals;
        p.parameter.codes = f.codes;
        p.parameter.node_count = f.node_count;
        p.field = &f;
        p.item = k;
        found.push_back(std::move(p));
      }
    }
  }
  return found;
}

std::string shown_value(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// What is wrong with a value of a field with this range, or nothing: "must be above 0 (every
// rock conducts heat)".
std::string range_fault(const Admissible& range, double value) {
  const bool low = range.from_lowest ? !(value >= range.lowest) : !(value > range.lowest);
  if (!low && value <= range.highest) return "";
  const std::string lowest = shown_value(range.lowest);
  const std::string allowed = range.highest >= UNBOUNDED
                                  ? (range.from_lowest ? lowest + " or more" : "above " + lowest)
                                  : (range.from_lowest ? "from " + lowest : "above " + lowest) +
                                        " to " + shown_value(range.highest);
  return "must be " + allowed + " (" + range.reason + ")";
}

// The value as its field holds it, without the blanks before it: "-0.20".
std::string as_written(const HeaderParameter& where) {
  const std::string text = format_fixed_real(where.value, where.width, where.decimals);
  return text.substr(text.find_first_not_of(' '));
}

// Whether the run uses the field's value: the fluid's only in a permeable section.
bool used(const HeaderField& f, const ModelHeader& header) {
  return f.admissible != nullptr && (!f.admissible->if_permeable || header.permeability != 0.0F);
}

}  // namespace

void check_admissible_values(const ModelHeader& header, const std::string& file_name) {
  for (const FoundParameter& p : find_parameters(header)) {
    if (!used(*p.field, header)) continue;
    const std::string fault = range_fault(*p.field->admissible, p.parameter.value);
    if (fault.empty()) continue;
    const HeaderParameter& where = p.parameter;
    const std::int32_t last_column = where.first_column + where.width - 1;
    throw PlacedError(file_name + ", line " + std::to_string(where.line) + ", columns " +
                          std::to_string(where.first_column) + "-" + std::to_string(last_column) +
                          " (" + named(p.field->name, p.item) + "): " + as_written(where) +
                          " is not a model physics allows: it " + fault,
                      {file_name, where.line, where.first_column, last_column, where.name});
  }
}

std::vector<HeaderParameter> header_parameters(const ModelHeader& header) {
  std::vector<HeaderParameter> parameters;
  for (FoundParameter& p : find_parameters(header)) parameters.push_back(std::move(p.parameter));
  return parameters;
}

void set_header_parameter(ModelHeader& header, std::string_view name, double value) {
  for (const FoundParameter& p : find_parameters(header)) {
    if (p.parameter.name != name) continue;
    const HeaderParameter& where = p.parameter;
    const std::string place = std::string(name) + " = " + shown_value(value) + ": ";
    if (where.integer) {
      if (!(value >= -99.0 && value <= 999.0) ||
          value != static_cast<double>(static_cast<std::int32_t>(value))) {
        throw KaldorError(place + "must be a whole number of at most " +
                          std::to_string(where.width) + " columns");
      }
      if (where.codes != 0 && !(value >= 0.0 && value < where.codes)) {
        throw KaldorError(place + "must be 0 (classic) or 1");
      }
      if (where.node_count && !node_count_allowed(static_cast<std::int32_t>(value))) {
        throw KaldorError(place + "must be " + NODE_COUNT_CHOICES);
      }
      header.*p.field->integer = static_cast<std::int32_t>(value);
      return;
    }
    const auto real = static_cast<float>(value);
    // A value that rounds to 0 as a float (1e-50) would switch a quantity off unasked.
    if (!std::isfinite(value) || (value != 0.0 && real == 0.0F) ||
        !holds_exactly(real, where.width, where.decimals)) {
      const std::string places =
          std::to_string(where.decimals) + (where.decimals == 1 ? " decimal" : " decimals");
      throw KaldorError(place + "the model data file holds it in " + std::to_string(where.width) +
                        " columns with " + places + "; give a value that fits them exactly");
    }
    if (p.field->admissible != nullptr) {
      ModelHeader changed = header;
      *real_slot(changed, *p.field, p.item) = real;
      if (used(*p.field, changed)) {
        const std::string fault = range_fault(*p.field->admissible, value);
        if (!fault.empty()) throw KaldorError(place + fault);
      }
    }
    *real_slot(header, *p.field, p.item) = real;
    return;
  }
  std::string known;
  for (const FoundParameter& p : find_parameters(header)) {
    known += (known.empty() ? "" : ", ") + p.parameter.name;
  }
  throw KaldorError(std::string("this model has no parameter ") + shown_text(name) + " (it has " +
                    known + ")");
}

}  // namespace kaldor
