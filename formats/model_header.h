// The model header: the records of a model data file, also copied to the head of every
// results file. Values are kept in file units (km, thousandths, units of 1e-11) exactly as
// read; convert_model_units turns them into the model's units.
//
// Records in file order (columns; a real as width.decimals, an integer by its width):
//   1  always       section depth 1-7 (7.3), width 8-15 (8.3), base temperature 16-22 (7.1),
//                   permeability 23-28 (6.2), anomaly kind 29-31 (i3), open top 32-34 (i3),
//                   and the model's options, written only when one is not classic: contact
//                   rule 35-37 (i3), sides 38-40 (i3), surface heat flow 41-43 (i3)
//   2  always       number of layers 1-4 (i4), 1..31
//   3  per layer    base depth 1-7 (7.3), conductivity 8-12 (5.1), capacity factors
//                   13-17 and 18-22 (5.2)
//   4  always       fluid capacity factors 1-5 and 6-10 (5.2), viscosity 11-15 (5.2)
//   5  kind 0, x4   corner x 1-8 (8.3), z 9-15 (7.3)
//   6  kind 0       body temperature 1-7 (7.1), conductivity 8-12 (5.1), capacity factors
//                   13-17 and 18-22 (5.2)
//   7  kind 1       fault depth at the left edge 1-8 (8.3), at the right edge 9-15 (7.3)
//   8  kind 1       fault offset 1-8 (8.3)
//   9  kind 2       zone width 1-8 (8.3), flank width 9-15 (7.3)
//   10 kind 2       zone height as a fraction of the depth 1-8 (8.3)
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid.h"
#include "formats/fixed_field.h"
#include "model/model_state.h"
#include "model/rock_layers.h"

namespace kaldor {

struct ModelHeader {
  // Record 1.
  float section_depth = 0.0F;     // km
  float section_width = 0.0F;     // km
  float base_temperature = 0.0F;  // C
  float permeability = 0.0F;      // units of 1e-11 cm2
  std::int32_t anomaly_kind = 0;  // 0 body, 1 fault, 2 raised zone, other: none
  std::int32_t open_top = 0;      // 1 open, other: closed
  // The options (0 or blank classic, 1 the sound choice): contact rule (1 conserving), sides
  // (1 insulated), surface heat flow (1 aware of a contact in the rows it reads).
  std::int32_t contact_rule = 0;
  std::int32_t side_rule = 0;
  std::int32_t heat_flow_rule = 0;
  // The grid's nodes across and down: 0 (blank) the classic 31, else odd, 11 to 241.
  std::int32_t nodes_across = 0;
  std::int32_t nodes_down = 0;
  // Horizontal time stepping (1 implicit: alternating directions), after the node counts.
  std::int32_t horizontal_rule = 0;
  // Record 2 and the layer records 3.
  std::int32_t layer_count = 0;
  Array1<float, MAX_LAYERS> layer_base_depth;    // km
  Array1<float, MAX_LAYERS> layer_conductivity;  // thousandths
  Array1<float, MAX_LAYERS> layer_capacity_a;
  Array1<float, MAX_LAYERS> layer_capacity_b;
  // Record 4.
  float fluid_capacity_a = 0.0F;
  float fluid_capacity_b = 0.0F;
  float viscosity = 0.0F;  // thousandths
  // Records 5 and 6 (kind 0).
  Array1<float, 4> corner_x;  // km
  Array1<float, 4> corner_z;  // km
  float body_temperature = 0.0F;
  float body_conductivity = 0.0F;  // thousandths
  float body_capacity_a = 0.0F;
  float body_capacity_b = 0.0F;
  // Records 7 and 8 (kind 1).
  float fault_depth_left = 0.0F;   // km
  float fault_depth_right = 0.0F;  // km
  float fault_offset = 0.0F;       // km
  // Records 9 and 10 (kind 2).
  float zone_width = 0.0F;   // km
  float flank_width = 0.0F;  // km
  float raise_fraction = 0.0F;

  bool operator==(const ModelHeader&) const = default;
};

// Reads records 1 to 10 as far as present; leaves the reader on the last header line.
// A layer count outside 1..31 is refused here, before any layer record is read.
ModelHeader read_model_header(LineReader& reader);
// Writes the same records in the same columns, from the values as read.
void write_model_header(std::ostream& out, const ModelHeader& header);
// A value of the header by the name programs give it (parameter names, in the file's units:
// depth_km, width_km, base_temperature_c, permeability, open_top, contact_rule, sides,
// surface_heat_flow, nodes_across, nodes_down, horizontal, layerN.base_km,
// layerN.conductivity, layerN.capacity_a, layerN.capacity_b, fluid.capacity_a,
// fluid.capacity_b, fluid.viscosity, body.temperature_c, body.conductivity, body.capacity_a,
// body.capacity_b, body.cornerN.x_km, body.cornerN.z_km, fault.left_km, fault.right_km,
// fault.throw_km, zone.top_km, zone.flank_km, zone.height; N counts from 1, the top layer),
// with the field that holds it in the model data file.
struct HeaderParameter {
  std::string name;
  float value = 0.0F;
  bool integer = false;     // open_top and the option codes; every other parameter is a real
  std::int32_t codes = 0;   // an option code's number of choices (0..codes-1); 0: any integer
  bool node_count = false;  // a count of grid nodes: 0 (the classic 31) or odd, 11 to 241
  std::int32_t line = 0;    // the line of the model data file that holds it
  std::int32_t first_column = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;
};

// Every parameter the header holds, in file order: the layers it has and the records of its
// kind of anomaly.
std::vector<HeaderParameter> header_parameters(const ModelHeader& header);

// Sets one parameter. Throws KaldorError when the header holds no parameter of that name, or
// when the value is not one the model data file's field can hold as it is (written in its
// columns with its decimals and read back, it must be the same number; open_top a whole
// number, an option code 0 or 1).
void set_header_parameter(ModelHeader& header, std::string_view name, double value);

// Refuses, with a KaldorError naming file_name, the line, the columns, the value and the
// range physics allows, a header value no model can mean: a section without size, a
// temperature below absolute zero or above 1300 C (no rock of the crust stays a porous
// solid), a negative permeability, a rock's conductivity or heat-capacity factor at or below
// 0, in a permeable section a fluid's heat-capacity factor or viscosity at or below 0, a
// raised zone's height outside 0..1. set_header_parameter refuses such values alike.
void check_admissible_values(const ModelHeader& header, const std::string& file_name);

// The columns of one field of a header line, as the reader takes them.
struct HeaderFieldColumns {
  std::int32_t first_column = 0;
  std::int32_t width = 0;
  std::int32_t decimals = 0;  // a real's decimals; 0 for an integer
  bool integer = false;
  std::string name;  // as error reports name it: "section depth", "layer 2 conductivity"
};

// One line of a header: the record it holds and its fields.
struct HeaderLineColumns {
  std::string record;  // as error reports name it: "layer 2 (record 3)"
  std::vector<HeaderFieldColumns> fields;
};

// The header lines that `lines` (the first lines of a model data file) hold, in file order,
// as read_model_header would take them: the anomaly kind and the layer count that decide the
// later records are read from the lines themselves. The list ends with the lines, or where
// the reader would stop (a kind or count that cannot be read, a count outside 1..31).
std::vector<HeaderLineColumns> header_line_columns(const std::vector<std::string>& lines);

// Copies the header into the model's section, layers, fluid and anomaly, in the model's
// units, and sets the node spacings.
void convert_model_units(const ModelHeader& header, ModelState& model);

}  // namespace kaldor
