/*
 * Tests the fixed-column model data header through its whole path: text is read into a
 * ModelHeader, written back as text, converted into the units of a ModelState, and changed one
 * named parameter at a time. Each record's layout depends on earlier fields: the layer count sets
 * how many layer lines follow, and the anomaly kind chooses which records come after the fluid
 * record. Most tests round-trip, expecting the writer to reproduce the exact text the reader
 * accepted. Refusals are checked by their full message, which names the file, the line, the
 * columns and the field, or the record expected when the text ends early.
 */
#include "formats/model_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/parameter_texts.h"
#include "header_text.h"
#include "model/model_check.h"

namespace kaldor {
namespace {

// Renders a header through write_model_header so tests can compare the exact text and the length
// of each line.
std::string write_text(const ModelHeader& header) {
  std::ostringstream out;
  write_model_header(out, header);
  return out.str();
}

// std::getline drops each newline, so the lengths are the record widths alone; a final newline
// adds no empty entry.
std::vector<std::size_t> line_lengths(const std::string& text) {
  std::vector<std::size_t> lengths;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lengths.push_back(line.size());
  return lengths;
}

// Turns a refusal into its message so expected texts compare as plain strings; "(no error)" marks
// text that was accepted. Exceptions other than KaldorError are not caught and fail the test.
std::string read_error(const std::string& text, const std::string& name = "model.dat") {
  try {
    test::read_header(text, name);
  } catch (const KaldorError& e) {
    return e.what();
  }
  return "(no error)";
}

// Kind 0 with two layers: record 1, the layer count, two layer lines, the fluid record, four
// corner lines and the body record. It leaves columns 35-43 blank, and a later test expects the
// writer to reproduce it byte for byte.
const char* const kBodyModel =
    " 10.000  30.000  200.0 10.00  0  1\n"
    "   2\n"
    "  3.000  5.0 0.22 2.60\n"
    " 10.000  6.5 0.20 2.70\n"
    " 1.00 0.95 1.50\n"
    "  15.000  8.000\n"
    "  12.000  5.000\n"
    "  15.000  2.000\n"
    "  18.000  5.000\n"
    "  500.0  6.0 0.25 2.70\n";

// Exact float equality, so each parsed field must equal the float the same decimal literal gives.
TEST(ModelHeaderRead, EveryFieldOfABodyModel) {
  const ModelHeader h = test::read_header(kBodyModel);
  EXPECT_EQ(h.section_depth, 10.0F);
  EXPECT_EQ(h.section_width, 30.0F);
  EXPECT_EQ(h.base_temperature, 200.0F);
  EXPECT_EQ(h.permeability, 10.0F);
  EXPECT_EQ(h.anomaly_kind, 0);
  EXPECT_EQ(h.open_top, 1);
  ASSERT_EQ(h.layer_count, 2);
  EXPECT_EQ(h.layer_base_depth(1), 3.0F);
  EXPECT_EQ(h.layer_conductivity(1), 5.0F);
  EXPECT_EQ(h.layer_capacity_a(1), 0.22F);
  EXPECT_EQ(h.layer_capacity_b(1), 2.6F);
  EXPECT_EQ(h.layer_base_depth(2), 10.0F);
  EXPECT_EQ(h.layer_conductivity(2), 6.5F);
  EXPECT_EQ(h.fluid_capacity_a, 1.0F);
  EXPECT_EQ(h.fluid_capacity_b, 0.95F);
  EXPECT_EQ(h.viscosity, 1.5F);
  EXPECT_EQ(h.corner_x(1), 15.0F);
  EXPECT_EQ(h.corner_z(1), 8.0F);
  EXPECT_EQ(h.corner_x(2), 12.0F);
  EXPECT_EQ(h.corner_z(3), 2.0F);
  EXPECT_EQ(h.corner_x(4), 18.0F);
  EXPECT_EQ(h.body_temperature, 500.0F);
  EXPECT_EQ(h.body_conductivity, 6.0F);
  EXPECT_EQ(h.body_capacity_a, 0.25F);
  EXPECT_EQ(h.body_capacity_b, 2.7F);
}

TEST(ModelHeaderRead, FixedColumnRules) {
  // Section depth in columns 1-7: explicit point, implied decimals, few digits.
  const std::string rest = "  30.000  200.0 10.00  3  0\n   1\n\n\n";
  EXPECT_EQ(test::read_header("   10.0" + rest).section_depth, 10.0F);
  EXPECT_EQ(test::read_header("  10000" + rest).section_depth, 10.0F);
  EXPECT_EQ(test::read_header("     10" + rest).section_depth, 0.010F);

  // A record 1 only 28 columns long: kind and top option read as 0, so the body's
  // records follow (blank lines: all zero).
  const ModelHeader short_line =
      test::read_header(" 10.000  30.000  200.0 10.00\n   1\n  5.000\n\n\n\n\n\n\n");
  // Kind 0 makes the reader expect one layer line, the fluid record, four corner lines and the
  // body record, which is why six blank lines follow "  5.000".
  EXPECT_EQ(short_line.anomaly_kind, 0);
  EXPECT_EQ(short_line.open_top, 0);
  EXPECT_EQ(short_line.permeability, 10.0F);

  // Blanks inside a field; columns past the last field (the grid's node counts) are not read.
  const ModelHeader blanks = test::read_header(
      "  1 2.5  30.000  200.0 10.00  3  0  0  0  0   0   0  0 anything\n   1\n\n\n");
  // Columns 1-7 hold "  1 2.5"; the blank between the digits is dropped, giving 12.5.
  EXPECT_EQ(blanks.section_depth, 12.5F);
  EXPECT_EQ(blanks.anomaly_kind, 3);
}

TEST(ModelHeaderRead, EachKindReadsItsOwnRecords) {
  // Kind 1 reads a record of the two fault depths, then a record holding only the offset.
  const ModelHeader fault = test::read_header(
      " 30.000  10.000  300.0  1.00  1  0\n   1\n 30.000  5.0 0.20 2.70\n 1.00 1.00 1.00\n"
      "  20.000 10.000\n   1.414\n");
  EXPECT_EQ(fault.fault_depth_left, 20.0F);
  EXPECT_EQ(fault.fault_depth_right, 10.0F);
  EXPECT_EQ(fault.fault_offset, 1.414F);

  // Kind 2 reads the zone and flank widths, then the raise fraction.
  const ModelHeader zone = test::read_header(
      " 30.000  30.000  300.0  1.00  2  0\n   1\n 30.000  5.0 0.20 2.70\n 1.00 1.00 1.00\n"
      "   6.000  3.000\n   0.500\n");
  EXPECT_EQ(zone.zone_width, 6.0F);
  EXPECT_EQ(zone.flank_width, 3.0F);
  EXPECT_EQ(zone.raise_fraction, 0.5F);

  // Any other kind ends with record 4; the lines after it are not read.
  std::istringstream in(
      " 30.000  30.000  300.0  1.00  7  0\n   1\n 30.000  5.0 0.20 2.70\n 1.00 1.00 1.00\n"
      "next\n");
  LineReader reader(in, "m.dat");
  const ModelHeader none = read_model_header(reader);
  EXPECT_EQ(none.anomaly_kind, 7);
  EXPECT_EQ(reader.line_number(), 4);
}

TEST(ModelHeaderRead, LayerCountOutsideTheTableIsRefusedBeforeAnyLayer) {
  for (const char* count : {"   0", "  32", "  -1"}) {
    const std::string text = std::string(" 10.000  30.000  200.0 10.00  3  0\n") + count + "\n";
    const std::string message = read_error(text);
    EXPECT_NE(message.find("model.dat, line 2, columns 1-4 (number of layers)"), std::string::npos)
        << message;
    // std::stoi skips the leading blanks, so "  -1" gives -1 and the message must show the number
    // as parsed, not the raw field.
    EXPECT_NE(message.find(std::to_string(std::stoi(count)) + " is outside 1..31"),
              std::string::npos)
        << message;
  }
}

TEST(ModelHeaderRead, EarlyEndAndBadFieldsNameThePlace) {
  EXPECT_EQ(read_error(""),
            "model.dat: ends before line 1; expected record 1 (section size, base temperature, "
            "permeability, anomaly kind)");
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  3  0\n   2\n  3.000  5.0 0.22 2.60\n"),
            "model.dat: ends before line 4; expected layer 2 (record 3)");
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  1  0\n   1\n 10.000  5.0 0.22 2.60\n"
                       " 1.00 1.00 1.00\n   8.000  2.000\n"),
            "model.dat: ends before line 6; expected fault offset (record 8)");
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  3  0\n   1\n  3.000 1x.5 0.22 2.60\n"),
            "model.dat, line 3, columns 8-12 (layer 1 conductivity): \"1x.5\" is not a number");
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  A  0\n"),
            "model.dat, line 1, columns 29-31 (anomaly kind): \"A\" is not a number");
}

// Widths per record: 34 for record 1, 4 for the count, 22 for each layer and the body record, 15
// for the fluid and corner records, 8 for the fault offset and raise fraction records.
TEST(ModelHeaderWrite, RecordLinesHaveTheirFixedLengths) {
  ModelHeader h = test::read_header(kBodyModel);
  EXPECT_EQ(line_lengths(write_text(h)),
            (std::vector<std::size_t>{34, 4, 22, 22, 15, 15, 15, 15, 15, 22}));
  // The records written follow anomaly_kind alone, so a body header relabelled as kind 1 gets the
  // fault records whatever the fault fields hold.
  h.anomaly_kind = 1;
  EXPECT_EQ(line_lengths(write_text(h)), (std::vector<std::size_t>{34, 4, 22, 22, 15, 15, 8}));
  h.anomaly_kind = 2;
  EXPECT_EQ(line_lengths(write_text(h)), (std::vector<std::size_t>{34, 4, 22, 22, 15, 15, 8}));
  h.anomaly_kind = 3;
  // Kind 3 has no anomaly records, so the output ends with the fluid record.
  EXPECT_EQ(line_lengths(write_text(h)), (std::vector<std::size_t>{34, 4, 22, 22, 15}));
}

TEST(ModelHeaderWrite, ImpliedDecimalsAreWrittenBackWithPoints) {
  // Every field is given without a point: "   2000" with 1 implied decimal is 200.0, "  1000" with
  // 2 is 10.00, "   22" is 0.22 and "  270" is 2.70.
  const ModelHeader h = test::read_header(
      "  10000   30000   2000  1000  3  0\n   1\n  10000   50   22  270\n"
      "  100  100  100\n");
  EXPECT_EQ(write_text(h),
            " 10.000  30.000  200.0 10.00  3  0\n"
            "   1\n"
            " 10.000  5.0 0.22 2.70\n"
            " 1.00 1.00 1.00\n");
}

// Expected values are the floats the conversions give: km x 100000, thousandths x 0.001 and
// units of 1e-11, each a product of two floats rounded once.
TEST(ModelHeaderConvert, FactorsAsWrittenAndSpacings) {
  // Kind 1 with an open top, 30 km deep and 10 km wide, and two layers.
  ModelHeader h = test::read_header(
      " 30.000  10.000  300.0 12.50  1  1\n   2\n  3.000  5.0 0.22 2.60\n 30.000  6.5 0.20 2.70\n"
      " 1.00 0.95 1.50\n  20.000 10.000\n   1.414\n");
  // Corners not in a kind-1 file are still converted when present in the header.
  h.corner_x(2) = 4.0F;
  h.corner_z(2) = 7.5F;
  // Conversion writes into a state that may already hold values; the stale layer 3 below checks
  // that nothing from it survives.
  ModelState m;
  m.layers.layer_base_depth(3) = 99.0F;  // left over from an earlier model
  convert_model_units(h, m);
  // Lengths go from km to units of 100000 per km: 30 km becomes 3000000.
  EXPECT_EQ(m.section.section_depth, 3000000.0F);
  EXPECT_EQ(m.section.section_width, 1000000.0F);
  // Both spacings are the section size over 30: 3000000 / 30 = 100000 and 1000000 / 30 gives the
  // float 33333.332.
  EXPECT_EQ(m.section.dz, 100000.0F);
  EXPECT_EQ(m.section.dx, 33333.332F);
  EXPECT_EQ(m.section.base_temperature, 300.0F);
  // 12.50 times 1e-11 is 1.25e-10; viscosity is 1.50 times 0.001.
  EXPECT_EQ(m.section.permeability, 1.25e-10F);
  EXPECT_EQ(m.fluid.viscosity, 0.0015F);
  EXPECT_EQ(m.fluid.fluid_capacity_a, 1.0F);
  EXPECT_EQ(m.fluid.fluid_capacity_b, 0.95F);
  EXPECT_EQ(m.anomaly.anomaly_kind, AnomalyKind::fault);
  EXPECT_TRUE(m.section.open_top);
  EXPECT_EQ(m.layers.layer_count, 2);
  EXPECT_EQ(m.layers.layer_base_depth(1), 300000.0F);
  // Five times 0.001 in floats lies one step above the float nearest 0.005.
  EXPECT_EQ(m.layers.layer_conductivity(1), 0.00500000035F);
  EXPECT_EQ(m.layers.layer_conductivity(2), 0.0065F);
  EXPECT_EQ(m.layers.layer_capacity_a(1), 0.22F);
  EXPECT_EQ(m.layers.layer_capacity_b(2), 2.7F);
  // Layers beyond layer_count are cleared, so the 99.0 left in layer 3 is gone.
  EXPECT_EQ(m.layers.layer_base_depth(3), 0.0F);
  EXPECT_EQ(m.anomaly.fault.fault_depth_left, 2000000.0F);
  EXPECT_EQ(m.anomaly.fault.fault_depth_right, 1000000.0F);
  // The offset is a length: 1.414 km becomes 141400.
  EXPECT_EQ(m.anomaly.fault.fault_offset, 141400.0F);
  EXPECT_EQ(m.anomaly.body.corner_x(2), 400000.0F);
  EXPECT_EQ(m.anomaly.body.corner_z(2), 750000.0F);
}

// Of the zone's three values, only the widths are scaled; 6 km becomes 600000 while the fraction
// stays 0.5.
TEST(ModelHeaderConvert, RaiseFractionIsNotALength) {
  const ModelHeader h = test::read_header(
      " 30.000  30.000  300.0  1.00  2  0\n   1\n 30.000  5.0 0.20 2.70\n 1.00 1.00 1.00\n"
      "   6.000  3.000\n   0.500\n");
  ModelState m;
  convert_model_units(h, m);
  EXPECT_EQ(m.anomaly.zone.raise_fraction, 0.5F);
  EXPECT_EQ(m.anomaly.zone.zone_width, 600000.0F);
  EXPECT_EQ(m.anomaly.zone.flank_width, 300000.0F);
}

// The file's codes become the program's choices: kinds 0, 1, 2 and none for any other
// value; an open top only for 1.
TEST(ModelHeaderConvert, CodesBecomeKindAndTopOption) {
  // File codes paired with the kind and top option they must become.
  struct Case {
    std::int32_t kind_code;
    std::int32_t top_code;
    AnomalyKind kind;
    bool open_top;
  };
  const Case cases[] = {
      {0, 1, AnomalyKind::body, true},         {1, 0, AnomalyKind::fault, false},
      {2, 2, AnomalyKind::raised_zone, false}, {3, -1, AnomalyKind::none, false},
      {-1, 11, AnomalyKind::none, false},
  };
  for (const Case& c : cases) {
    // A default header with only the two codes set, so the conversion's choice rests on these
    // codes alone.
    ModelHeader h;
    h.anomaly_kind = c.kind_code;
    h.open_top = c.top_code;
    ModelState m;
    convert_model_units(h, m);
    EXPECT_EQ(m.anomaly.anomaly_kind, c.kind) << "kind " << c.kind_code;
    EXPECT_EQ(m.section.open_top, c.open_top) << "top " << c.top_code;
  }
}

// The example models shipped with the program: each is written back unchanged, reads back
// to the same header, and is a model a run accepts.
TEST(ModelHeaderRead, ValuesTheResultsFileCannotCopyAsTheyAreAreRefused) {
  // The results file copies the header with each field's own decimals; a value that would
  // come back as asterisks or as another number is refused where it is read.
  const std::string layer = "   1\n 10.000  6.0 0.25 2.60\n";
  // Each case is a model text and the full message its one bad field must give.
  struct Case {
    std::string text;
    const char* message;
  };
  // Worked sizes: "100.0" with 2 decimals is 100.00, six characters for five columns; implied
  // decimals make "1234567" 1234.567, eight characters for seven columns; 4.049 at 1 decimal comes
  // back as 4.0.
  const Case cases[] = {
      {" 10.000  30.000  200.0  1.00  3  0\n" + layer + " 1.00 1.00 .004\n",
       "m.dat, line 4, columns 11-15 (viscosity): \".004\" would be copied into the results file "
       "as 0.00 (the field holds 2 decimals): give the value with at most 2 decimals"},
      {" 10.000  30.000  200.0  1.00  3  0\n" + layer + " 1.00 1.00100.0\n",
       "m.dat, line 4, columns 11-15 (viscosity): \"100.0\" does not fit the field's 5 columns "
       "when written with 2 decimals, as the results file copies it"},
      {" 10.000  30.000  200.0 1000.  3  0\n" + layer + " 1.00 1.00 1.00\n",
       "m.dat, line 1, columns 23-28 (permeability): \"1000.\" does not fit the field's 6 "
       "columns when written with 2 decimals, as the results file copies it"},
      {"1234567  30.000  200.0  1.00  3  0\n" + layer + " 1.00 1.00 1.00\n",
       "m.dat, line 1, columns 1-7 (section depth): \"1234567\" does not fit the field's 7 "
       "columns when written with 3 decimals, as the results file copies it"},
      {" 10.000  30.000  200.0  1.00  3  0\n   1\n 10.0004.049 0.25 2.60\n 1.00 1.00 1.00\n",
       "m.dat, line 3, columns 8-12 (layer 1 conductivity): \"4.049\" would be copied into the "
       "results file as 4.0 (the field holds 1 decimal): give the value with at most 1 decimal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_error(c.text, "m.dat"), c.message);
  }
  // Implied decimals and values written with fewer decimals than the field has are kept.
  EXPECT_EQ(
      read_error(" 10.000  30.000  200.0   100  3  0\n" + layer + "  1.0  1.0  .10\n", "m.dat"),
      "(no error)");
}

// The names follow the record order, including the record 1 option codes, so an index picks a
// field at a known place in the file.
TEST(HeaderParameters, NamedInFileOrderAndSetOnlyToValuesTheFileCanHold) {
  ModelHeader header = test::read_header(kBodyModel);
  std::vector<std::string> names;
  for (const HeaderParameter& p : header_parameters(header)) names.push_back(p.name);
  const std::vector<std::string> expected = {"depth_km",
                                             "width_km",
                                             "base_temperature_c",
                                             "permeability",
                                             "open_top",
                                             "contact_rule",
                                             "sides",
                                             "surface_heat_flow",
                                             "nodes_across",
                                             "nodes_down",
                                             "horizontal",
                                             "layer1.base_km",
                                             "layer1.conductivity",
                                             "layer1.capacity_a",
                                             "layer1.capacity_b",
                                             "layer2.base_km",
                                             "layer2.conductivity",
                                             "layer2.capacity_a",
                                             "layer2.capacity_b",
                                             "fluid.capacity_a",
                                             "fluid.capacity_b",
                                             "fluid.viscosity",
                                             "body.corner1.x_km",
                                             "body.corner1.z_km",
                                             "body.corner2.x_km",
                                             "body.corner2.z_km",
                                             "body.corner3.x_km",
                                             "body.corner3.z_km",
                                             "body.corner4.x_km",
                                             "body.corner4.z_km",
                                             "body.temperature_c",
                                             "body.conductivity",
                                             "body.capacity_a",
                                             "body.capacity_b"};
  EXPECT_EQ(names, expected);
  const HeaderParameter viscosity = header_parameters(header)[21];
  EXPECT_EQ(viscosity.value, 1.5F);
  EXPECT_EQ(viscosity.line, 5);
  EXPECT_EQ(viscosity.first_column, 11);

  set_header_parameter(header, "layer2.conductivity", 7.5);
  set_header_parameter(header, "permeability", 0.3);
  set_header_parameter(header, "open_top", 0);
  EXPECT_EQ(header.layer_conductivity(2), 7.5F);
  EXPECT_EQ(header.permeability, 0.3F);
  EXPECT_EQ(header.open_top, 0);
  // What was set is what the model data file then holds.
  EXPECT_EQ(test::read_header(write_text(header)), header);

  struct Refused {
    const char* name;
    double value;
    const char* message;
  };
  // Worked limits: 0.333 needs a third decimal in a 2-decimal field, and 1e6 with 1 decimal is
  // 1000000.0, nine characters for seven columns.
  const Refused refused[] = {
      {"layer3.conductivity", 5.0, "this model has no parameter layer3.conductivity"},
      {"fault.throw_km", 1.0, "this model has no parameter fault.throw_km"},
      {"permeability", 0.333,
       "permeability = 0.333: the model data file holds it in 6 columns with 2 decimals; give a "
       "value that fits them exactly"},
      {"base_temperature_c", 1e6,
       "base_temperature_c = 1000000: the model data file holds it in 7 columns with 1 decimal; "
       "give a value that fits them exactly"},
      {"open_top", 0.5, "open_top = 0.5: must be a whole number of at most 3 columns"},
      {"contact_rule", 2, "contact_rule = 2: must be 0 (classic) or 1"},
      {"sides", -1, "sides = -1: must be 0 (classic) or 1"},
  };
  for (const Refused& r : refused) {
    // Each refusal works on a copy; the check after the catch requires a refused set to leave the
    // header unchanged.
    ModelHeader copy = header;
    try {
      set_header_parameter(copy, r.name, r.value);
      ADD_FAILURE() << r.name << " was set";
    } catch (const KaldorError& e) {
      // Only the start of the message is compared, so it may go on past the text given here.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(r.message).size()), r.message);
    }
    EXPECT_EQ(copy, header) << r.name;
  }
}

// The options stand in columns 35-43 of record 1, blank meaning classic; a classic header is
// written as it always was, and an option set writes all three codes.
TEST(ModelOptionsInTheHeader, ReadWrittenAndConverted) {
  const ModelHeader classic = test::read_header(kBodyModel);
  EXPECT_EQ(classic.contact_rule, 0);
  // A header with all options classic is written without columns 35-43, exactly as kBodyModel was
  // given.
  EXPECT_EQ(write_text(classic), kBodyModel);
  ModelState model;
  convert_model_units(classic, model);
  EXPECT_TRUE(model.options.classic());

  std::string text = kBodyModel;
  // Inserts contact rule 1, side rule 0 and heat flow rule 1 as three 3-column fields before the
  // first newline, making record 1 43 columns long.
  text.replace(text.find('\n'), 0, "  1  0  1");
  const ModelHeader sound = test::read_header(text);
  EXPECT_EQ(sound.contact_rule, 1);
  EXPECT_EQ(sound.side_rule, 0);
  EXPECT_EQ(sound.heat_flow_rule, 1);
  EXPECT_EQ(write_text(sound), text);
  EXPECT_EQ(line_lengths(write_text(sound)).front(), 43U);
  convert_model_units(sound, model);
  EXPECT_EQ(model.options, (ModelOptions{ContactRule::conserving, SideRule::classic,
                                         HeatFlowRule::contact_aware}));

  // Codes of 0 are the classic choice, written back as nothing.
  ModelHeader zeros =
      test::read_header(std::string(" 10.000  30.000  200.0 10.00  3  0  0  0  0\n") +
                        "   1\n 10.000  5.0 0.22 2.70\n 1.00 1.00 1.00\n");
  // Codes read as 0 are written as nothing, so record 1 goes back to 34 columns.
  EXPECT_EQ(line_lengths(write_text(zeros)).front(), 34U);
  set_header_parameter(zeros, "sides", 1);
  // Once any option is not classic, all three codes are written, including the two zeros.
  EXPECT_EQ(write_text(zeros).substr(0, 44), " 10.000  30.000  200.0 10.00  3  0  0  1  0\n");
}

TEST(ModelOptionsInTheHeader, UnknownCodesAreRefusedWithTheirColumns) {
  const std::string rest = "\n   1\n 10.000  5.0 0.22 2.70\n 1.00 1.00 1.00\n";
  // The 2 stands in columns 35-37, the contact rule's field.
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  3  0  2" + rest),
            "model.dat, line 1, columns 35-37 (contact rule): 2 is not one of its codes (0 or "
            "blank: classic, 1)");
  // Columns 35-37 are blank here, meaning classic; the -1 falls in the side rule's columns 38-40.
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  3  0    -1" + rest),
            "model.dat, line 1, columns 38-40 (side rule): -1 is not one of its codes (0 or "
            "blank: classic, 1)");
  // A non-number is refused before its code is checked, with the message for bad text.
  EXPECT_EQ(read_error(" 10.000  30.000  200.0 10.00  3  0        x" + rest),
            "model.dat, line 1, columns 41-43 (surface heat flow rule): \"x\" is not a number");
}

// Each example file's anomaly kind is listed, so a file that read as a different kind fails.
TEST(ExampleModels, SurviveReadWriteReadAndPassTheChecks) {
  const std::vector<std::pair<const char*, std::int32_t>> examples = {
      {"body.dat", 0}, {"fault.dat", 1}, {"raised_zone.dat", 2}, {"layered.dat", 3}};
  for (const auto& [name, kind] : examples) {
    SCOPED_TRACE(name);
    std::ifstream file(std::string(KALDOR_SOURCE_DIR) + "/examples/" + name);
    ASSERT_TRUE(file.is_open());
    std::stringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();

    std::istringstream in(text);
    LineReader reader(in, name);
    const ModelHeader header = read_model_header(reader);
    // The whole file is the header; nothing may follow its last record.
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(header.anomaly_kind, kind);
    EXPECT_GT(header.permeability, 0.0F);

    const std::string written = write_text(header);
    // The writer must reproduce the file byte for byte, including its decimals and blank option
    // columns.
    EXPECT_EQ(written, text);
    EXPECT_EQ(test::read_header(written, name), header);

    ModelState model;
    convert_model_units(header, model);
    // The converted model must also pass the checks a run applies.
    EXPECT_NO_THROW(check_model(model));
    if (kind == 1 || kind == 3) {
      // Only the fault and layered examples are held to a minimum number of layers: 2 and 3.
      EXPECT_GE(header.layer_count, kind == 1 ? 2 : 3);
    }
  }
}

// A fault in a field is a PlacedError whose place is the one its message names; a fault that
// lies on no line (the file ends early) is not placed.
TEST(ModelHeaderRead, AFaultsPlaceIsGivenApartFromItsMessage) {
  struct Case {
    std::string text;
    std::int32_t line, first, last;
  };
  // Cases: a bad number in a layer, a layer count of 40 outside 1..31, an unknown contact rule
  // code, and a permeability of 10.005 with three decimals in its 2-decimal field.
  const std::vector<Case> cases = {
      {" 10.000  30.000  200.0 10.00  3  0\n   1\n  3.000 1x.5 0.22 2.60\n", 3, 8, 12},
      {" 10.000  30.000  200.0 10.00  3  0\n  40\n", 2, 1, 4},
      {" 10.000  30.000  200.0 10.00  3  0  2\n", 1, 35, 37},
      {" 10.000  30.000  200.010.005  3  0\n", 1, 23, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      test::read_header(c.text, "model.dat");
      ADD_FAILURE() << "not refused";
    } catch (const PlacedError& e) {
      const FaultPlace& place = e.place();
      EXPECT_EQ(place.file, "model.dat");
      EXPECT_EQ(place.line, c.line);
      EXPECT_EQ(place.first_column, c.first);
      EXPECT_EQ(place.last_column, c.last);
      const std::string named = "model.dat, line " + std::to_string(c.line) + ", columns " +
                                std::to_string(c.first) + "-" + std::to_string(c.last);
      // rfind from position 0 finds the text only at the start, so the message must begin with the
      // place given by place().
      EXPECT_EQ(std::string(e.what()).rfind(named, 0), 0U) << e.what();
    }
  }
  // Empty text fails before any line exists, so its error must not be a PlacedError.
  try {
    test::read_header("", "model.dat");
    ADD_FAILURE() << "not refused";
  } catch (const PlacedError& e) {
    ADD_FAILURE() << "placed: " << e.what();
  } catch (const KaldorError&) {
  }
}

// Every parameter of every kind of model has its units and a sentence.
TEST(HeaderParameters, EveryParameterIsDescribed) {
  // One model of each anomaly kind with records (0, 1 and 2), so every parameter name a header can
  // list is looked up.
  for (const char* text :
       {kBodyModel,
        " 30.000  10.000  300.0  1.00  1  0\n   2\n  3.000  5.0 0.20 2.70\n 30.000  5.0 0.20 "
        "2.70\n 1.00 1.00 1.00\n  20.000 10.000\n   1.414\n",
        " 30.000  30.000  300.0  1.00  2  0\n   1\n 30.000  5.0 0.20 2.70\n 1.00 1.00 1.00\n"
        "   6.000  3.000\n   0.500\n"}) {
    for (const HeaderParameter& p : header_parameters(test::read_header(text))) {
      SCOPED_TRACE(p.name);
      const ParameterText t = parameter_text(p.name);
      EXPECT_STRNE(t.units, "");
      EXPECT_TRUE(std::string(t.description).ends_with(".")) << t.description;
    }
  }
  // A layer number beyond any model here still finds its units; an unknown name or a layer name
  // without a number gives empty units.
  EXPECT_STREQ(parameter_text("layer12.conductivity").units, "1e-3 cal cm-1 s-1 degC-1");
  EXPECT_STREQ(parameter_text("body.corner4.z_km").units, "km");
  EXPECT_STREQ(parameter_text("porosity").units, "");
  EXPECT_STREQ(parameter_text("layer.conductivity").units, "");
}

}  // namespace
}  // namespace kaldor
