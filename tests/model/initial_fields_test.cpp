// The initial fields of a run (layers, linear profile, each kind of anomaly, interfaces) and
// the checks a model must pass first.
#include "model/initial_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "model/model_check.h"

namespace kaldor {
namespace {

// Every length the tests type in km is multiplied by this before it enters the model, so a 3 km
// layer base is stored as 300000.
constexpr float KM = 100000.0F;  // cm

// One layer as a test writes it: base depth in km, converted by section(); the two capacity values
// are copied unchanged into layer_capacity_a and layer_capacity_b.
struct Layer {
  float base_km;
  float conductivity;  // cal/(cm s C)
  float capacity_a;
  float capacity_b;
};

// A section in the model's units with the given layers, a permeable rock and no anomaly.
ModelState section(float depth_km, float width_km, float base_temperature,
                   const std::vector<Layer>& layers) {
  ModelState m;
  m.section.section_depth = depth_km * KM;
  m.section.section_width = width_km * KM;
  m.section.base_temperature = base_temperature;
  // A nonzero permeability; the "viscosity 0 with flow" check case is refused only because of it,
  // and the "no flow, no viscosity" case clears it to be accepted.
  m.section.permeability = 1.0e-10F;
  m.layers.layer_count = static_cast<std::int32_t>(layers.size());
  // The model's layer arrays are indexed from 1, so entry k takes the vector's element k - 1.
  for (std::int32_t k = 1; k <= m.layers.layer_count; ++k) {
    const Layer& layer = layers[static_cast<std::size_t>(k - 1)];
    m.layers.layer_base_depth(k) = layer.base_km * KM;
    m.layers.layer_conductivity(k) = layer.conductivity;
    m.layers.layer_capacity_a(k) = layer.capacity_a;
    m.layers.layer_capacity_b(k) = layer.capacity_b;
  }
  m.fluid = {1.0F, 1.0F, 0.001F};
  return m;
}

// The model with its node spacings worked out from its size.
ModelState converted(ModelState m) {
  // Every test converts before it builds or checks, because row depths and node positions come
  // from these spacings: a 3 km deep section gives dz = 300000 / 30 = 10000 cm.
  m.section.set_spacings();
  return m;
}

// Works on a copy, so one description can be built as two variants (with and without an anomaly)
// and the results compared.
ModelState built(const ModelState& description) {
  ModelState m = converted(description);
  build_initial_fields(m);
  return m;
}

// The interface rows of column i, checking that the entries after the last are all 0.
std::vector<std::int32_t> interfaces(const ModelState& m, std::int32_t i) {
  std::vector<std::int32_t> rows;
  // A column's interface list holds its nonzero rows first and then only zeros; the first loop
  // stops at the first 0, which gives an empty list for a column with no interface.
  std::int32_t l = 1;
  for (; l <= GRID_NODES && m.properties.interface_rows(i, l) != 0; ++l)
    rows.push_back(m.properties.interface_rows(i, l));
  for (; l <= GRID_NODES; ++l) EXPECT_EQ(m.properties.interface_rows(i, l), 0) << "column " << i;
  return rows;
}

// The undisturbed temperature of row j, in proportion to its depth: in a 30 km section with a 300
// C base, row 21 lies at 20 km and gets 200 C.
float linear(const ModelState& m, std::int32_t j) {
  return m.section.row_depth(j) / m.section.section_depth * m.section.base_temperature;
}

void expect_same_properties(const ModelState& a, const ModelState& b) {
  // Whole arrays are compared exactly, so a single differing node fails the test.
  EXPECT_EQ(a.properties.conductivity, b.properties.conductivity);
  EXPECT_EQ(a.properties.capacity_a, b.properties.capacity_a);
  EXPECT_EQ(a.properties.capacity_b, b.properties.capacity_b);
  EXPECT_EQ(a.properties.interface_rows, b.properties.interface_rows);
}

void expect_same_temperature(const ModelState& a, const ModelState& b) {
  // Node by node, so a failure names the node; EXPECT_FLOAT_EQ allows a few units of float
  // rounding.
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      EXPECT_FLOAT_EQ(a.fields.temperature(i, j), b.fields.temperature(i, j)) << i << "," << j;
    }
  }
}

// Bases at 3 and 30 km: in a 30 km deep section (dz = 1 km) the upper layer ends at the depth of
// row 4.
const Layer kUpper{3.0F, 0.005F, 0.22F, 2.6F};
const Layer kLower{30.0F, 0.007F, 0.20F, 2.7F};

TEST(InitialFields, OneLayerIsUniformWithoutInterfaces) {
  ModelState m = converted(section(3.0F, 9.0F, 150.0F, {{3.0F, 0.005F, 0.22F, 2.6F}}));
  // Filled with values build_initial_fields must overwrite, so the later checks for 0 show that it
  // clears both arrays.
  m.fields.stream_function.fill(7.0F);
  m.properties.interface_rows.fill(9);
  build_initial_fields(m);
  EXPECT_EQ(m.section.dz, 10000.0F);
  EXPECT_EQ(m.section.row_depth(1), 0.0F);
  EXPECT_EQ(m.section.row_depth(31), 300000.0F);  // the base
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      EXPECT_EQ(m.properties.conductivity(i, j), 0.005F);
      EXPECT_EQ(m.properties.capacity_a(i, j), 0.22F);
      EXPECT_EQ(m.properties.capacity_b(i, j), 2.6F);
      EXPECT_EQ(m.fields.temperature(i, j), linear(m, j));
      EXPECT_EQ(m.fields.stream_function(i, j), 0.0F);
      EXPECT_EQ(m.properties.interface_rows(i, j), 0);
    }
  }
  EXPECT_EQ(m.fields.temperature(16, 1), 0.0F);
  EXPECT_EQ(m.fields.temperature(16, 31), 150.0F);
}

TEST(InitialFields, RowAtALayerBaseBelongsToTheLayerBelow) {
  // The upper base of 3 km is exactly the depth of row 4, yet row 4 takes the lower layer's
  // conductivity; the interface list names that first row of the lower layer.
  const ModelState m = built(section(30.0F, 30.0F, 300.0F, {kUpper, kLower}));
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      EXPECT_EQ(m.properties.conductivity(i, j), j <= 3 ? 0.005F : 0.007F) << i << "," << j;
    }
    EXPECT_EQ(interfaces(m, i), std::vector<std::int32_t>{4});
  }
}

TEST(InitialFields, LayerWhoseBaseRoundsToTheRowAboveStillTakesOneRow) {
  // The middle base of 3.2 km lies between row 4 (3 km) and row 5 (4 km); the middle layer still
  // gets row 4, which pushes the lower layer down to start at row 5.
  const ModelState m =
      built(section(30.0F, 30.0F, 300.0F, {kUpper, {3.2F, 0.006F, 0.21F, 2.65F}, kLower}));
  EXPECT_EQ(m.properties.conductivity(5, 3), 0.005F);
  EXPECT_EQ(m.properties.conductivity(5, 4), 0.006F);
  EXPECT_EQ(m.properties.conductivity(5, 5), 0.007F);
  EXPECT_EQ(interfaces(m, 5), (std::vector<std::int32_t>{4, 5}));
}

ModelState diamond() {
  // 10 km deep and 30 km wide: dx = 1 km and dz = 1/3 km, so a node lies at column x/dx + 1 and
  // row z/dz + 1.
  ModelState m = section(10.0F, 30.0F, 100.0F, {{10.0F, 0.005F, 0.22F, 2.6F}});
  m.anomaly.anomaly_kind = AnomalyKind::body;
  // Corner 1 at the bottom, 2 on the left, 3 on the top, 4 on the right; corner 3 at 1 km gives
  // row 4, corner 1 at 9 km gives row 28, and the side corners at 12 and 18 km give columns 13 and
  // 19 on row 16.
  const float corners[4][2] = {{15.0F, 9.0F}, {12.0F, 5.0F}, {15.0F, 1.0F}, {18.0F, 5.0F}};
  for (std::int32_t k = 1; k <= 4; ++k) {
    m.anomaly.body.corner_x(k) = corners[k - 1][0] * KM;
    m.anomaly.body.corner_z(k) = corners[k - 1][1] * KM;
  }
  // Keeps the corners just set and adds the body's temperature 500, conductivity 0.009 and
  // capacities 0.3 and 3.0.
  m.anomaly.body = {m.anomaly.body.corner_x, m.anomaly.body.corner_z, 500.0F, 0.009F, 0.3F, 3.0F};
  return m;
}

TEST(InitialFields, DiamondBody) {
  const ModelState m = built(diamond());
  std::int32_t first_row = 0;
  std::int32_t last_row = 0;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    std::vector<std::int32_t> columns;
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      // The body is recognised by its conductivity alone, since the host layer has 0.005.
      const bool in_body = m.properties.conductivity(i, j) == 0.009F;
      if (in_body) {
        columns.push_back(i);
        EXPECT_EQ(m.fields.temperature(i, j), 500.0F);
        EXPECT_EQ(m.properties.capacity_a(i, j), 0.3F);
        EXPECT_EQ(m.properties.capacity_b(i, j), 3.0F);
      } else {
        EXPECT_EQ(m.fields.temperature(i, j), linear(m, j));
        EXPECT_EQ(m.properties.capacity_a(i, j), 0.22F);
      }
    }
    if (columns.empty()) continue;
    if (first_row == 0) first_row = j;
    last_row = j;
    // One unbroken run of columns.
    EXPECT_EQ(columns.back() - columns.front() + 1, static_cast<std::int32_t>(columns.size()));
    if (j == 4 || j == 28) {
      EXPECT_EQ(columns, std::vector<std::int32_t>{16});
    }
    if (j == 16) {
      EXPECT_EQ(columns.front(), 13);
      EXPECT_EQ(columns.back(), 19);
    }
  }
  EXPECT_EQ(first_row, 4);
  EXPECT_EQ(last_row, 28);
  // Column 16 enters the body at row 4 and returns to the host layer at row 29; column 12 (x = 11
  // km) never meets the body.
  EXPECT_EQ(interfaces(m, 16), (std::vector<std::int32_t>{4, 29}));
  EXPECT_EQ(interfaces(m, 12), std::vector<std::int32_t>{});
}

TEST(InitialFields, BodyWithCornerThreeBelowCornerOneChangesNothing) {
  ModelState h = diamond();
  // Corner 3 at 9.5 km now lies below corner 1 at 9 km, so the shape is upside down.
  h.anomaly.body.corner_z(3) = 9.5F * KM;
  ModelState plain = h;
  plain.anomaly.anomaly_kind = AnomalyKind::none;
  const ModelState with_body = built(h);
  const ModelState without = built(plain);
  expect_same_properties(with_body, without);
  EXPECT_EQ(with_body.fields.temperature, without.fields.temperature);
}

ModelState fault_model(float left_km, float right_km, float offset_km,
                       const std::vector<Layer>& layers) {
  // 30 km deep and 10 km wide: dz = 1 km and dx = 1/3 km; the fault is given by its depth at the
  // left edge, its depth at the right edge and its offset.
  ModelState m = section(30.0F, 10.0F, 300.0F, layers);
  m.anomaly.anomaly_kind = AnomalyKind::fault;
  m.anomaly.fault = {left_km * KM, right_km * KM, offset_km * KM};
  return m;
}

// The first row of column i whose temperature is that of the row above.
std::int32_t first_shifted_row(const ModelState& m, std::int32_t i) {
  // Below the fault a node holds the temperature of the row above, 10 degrees less than the
  // profile here, which the 1 degree margin detects; row 1 has no row above, and 0 means no
  // shifted row.
  for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
    if (m.fields.temperature(i, j) < linear(m, j) - 1.0F) return j;
  }
  return 0;
}

TEST(InitialFields, FaultAt45DegreesShiftsOneRowBelowIt) {
  // The fault falls from 20 km at the left edge to 10 km at the right, 45 degrees across 10 km;
  // column 1 meets it at row 21, column 16 at row 16 and column 31 at row 11.
  const ModelState m = built(fault_model(20.0F, 10.0F, 1.414F, {{30.0F, 0.005F, 0.22F, 2.6F}}));
  EXPECT_EQ(first_shifted_row(m, 1), 21);
  EXPECT_EQ(first_shifted_row(m, 16), 16);
  EXPECT_EQ(first_shifted_row(m, 31), 11);
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const std::int32_t fault_row = first_shifted_row(m, i);
    ASSERT_GE(fault_row, 11);
    ASSERT_LE(fault_row, 21);
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      // 10 degrees a row: the section below the fault is one row (1 km) lower.
      const float expected = j < fault_row ? linear(m, j) : linear(m, j - 1);
      EXPECT_NEAR(m.fields.temperature(i, j), expected, 1e-3F) << i << "," << j;
    }
    // A fault through a single layer adds no interfaces, though the rows below it move down.
    EXPECT_EQ(interfaces(m, i), std::vector<std::int32_t>{});
  }
}

TEST(InitialFields, LayersBelowTheFaultKeepTheirOwnPropertiesMovedDown) {
  // Layer 1 rows 1-15, layer 2 rows 16-25, layer 3 rows 26-31 before the fault.
  const ModelState m = built(fault_model(
      20.0F, 10.0F, 1.414F,
      {{15.0F, 0.004F, 0.23F, 2.5F}, {25.0F, 0.006F, 0.21F, 2.6F}, {30.0F, 0.008F, 0.2F, 2.7F}}));
  // Column 1, fault at row 21 (inside layer 2): layer 3 now starts at row 27.
  EXPECT_EQ(interfaces(m, 1), (std::vector<std::int32_t>{16, 27}));
  // Column 31, fault at row 11 (inside layer 1): layers 2 and 3 start one row lower.
  EXPECT_EQ(interfaces(m, 31), (std::vector<std::int32_t>{17, 27}));
  // Row 16 of column 31 lies below its fault row 11, so it now holds layer 1, moved down from row
  // 15.
  EXPECT_EQ(m.properties.conductivity(31, 16), 0.004F);
  EXPECT_EQ(m.properties.conductivity(31, 17), 0.006F);
  EXPECT_EQ(m.properties.conductivity(31, 31), 0.008F);
  EXPECT_EQ(m.properties.capacity_b(1, 31), 2.7F);
  EXPECT_EQ(m.properties.capacity_a(1, 26), 0.21F);
}

TEST(InitialFields, FaultsThatShiftNothing) {
  const std::vector<Layer> layers = {{12.0F, 0.004F, 0.23F, 2.5F}, {30.0F, 0.008F, 0.2F, 2.7F}};
  // The unfaulted model each fault below is compared with.
  const ModelState plain = built(section(30.0F, 10.0F, 300.0F, layers));
  // A level fault: angle 0, shift 0.
  const ModelState level = built(fault_model(10.0F, 10.0F, 2.0F, layers));
  expect_same_properties(level, plain);
  expect_same_temperature(level, plain);
  // A fault reaching the surface at the right edge: shift limited to 0 rows.
  const ModelState to_surface = built(fault_model(10.0F, 0.0F, 5.0F, layers));
  expect_same_properties(to_surface, plain);
  expect_same_temperature(to_surface, plain);
}

ModelState zone_model(float zone_km, float flank_km, float fraction) {
  // 30 km square, so dx = dz = 1 km and the base temperature of 300 C is reached at row 31 in an
  // undisturbed column.
  ModelState m = section(30.0F, 30.0F, 300.0F, {kUpper, kLower});
  m.anomaly.anomaly_kind = AnomalyKind::raised_zone;
  m.anomaly.zone = {zone_km * KM, flank_km * KM, fraction};
  return m;
}

// Checks every column against the row at which it reaches the base temperature
// (0: the column keeps the linear profile).
void expect_zone(const ModelState& m, const std::vector<std::int32_t>& raised_row) {
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const std::int32_t row = raised_row[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      float expected = linear(m, j);
      if (row != 0) {
        // Row 16, for example: row 15 expects 14 × 300 / 16 = 262.5, and rows 16 and below expect
        // 300.
        expected = j < row ? static_cast<float>(j - 1) * 300.0F / static_cast<float>(row) : 300.0F;
      }
      EXPECT_FLOAT_EQ(m.fields.temperature(i, j), expected) << "column " << i << ", row " << j;
    }
  }
}

TEST(InitialFields, RaisedZoneWithFlanks) {
  // dx = 1 km: flat top 6 km, flanks 3 km; outer column 10, flat top from column 13 to 19.
  const ModelState m = built(zone_model(6.0F, 3.0F, 0.5F));
  // Indexed by column minus 1, so rows[9] is column 10 and entries 12 to 18 are columns 13 to 19.
  std::vector<std::int32_t> rows(31, 0);
  rows[9] = rows[21] = 30;
  rows[10] = rows[20] = 25;
  rows[11] = rows[19] = 20;
  for (std::size_t k = 12; k <= 18; ++k) rows[k] = 16;  // top_row 16
  expect_zone(m, rows);
  EXPECT_EQ(m.fields.temperature(16, 16), 300.0F);
  EXPECT_LT(m.fields.temperature(16, 15), 300.0F);
}

TEST(InitialFields, RaisedZoneWithoutFlanksRaisesItsFlatTop) {
  const ModelState m = built(zone_model(6.0F, 0.0F, 0.5F));
  std::vector<std::int32_t> rows(31, 0);
  for (std::size_t k = 12; k <= 18; ++k) rows[k] = 16;  // columns 13..19
  expect_zone(m, rows);
}

TEST(InitialFields, RaisedZoneLeavesThePropertiesAlone) {
  ModelState plain = zone_model(6.0F, 3.0F, 0.5F);
  plain.anomaly.anomaly_kind = AnomalyKind::none;
  expect_same_properties(built(zone_model(6.0F, 3.0F, 0.5F)), built(plain));
  // Both with flanks and without them at another fraction, the properties match the model without
  // a zone.
  expect_same_properties(built(zone_model(6.0F, 0.0F, 0.8F)), built(plain));
}

TEST(InitialFields, NoAnomalyChangesNothing) {
  // A model holding values for every kind of anomaly, so that any of them would show.
  ModelState h = diamond();
  h.anomaly.fault = {8.0F * KM, 2.0F * KM, 3.0F * KM};
  h.anomaly.zone = {6.0F * KM, 3.0F * KM, 0.5F};
  h.anomaly.anomaly_kind = AnomalyKind::none;
  const ModelState plain = built(h);
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      ASSERT_EQ(plain.fields.temperature(i, j), linear(plain, j));
      // The host conductivity; the diamond body, had it been built, would show 0.009.
      ASSERT_EQ(plain.properties.conductivity(i, j), 0.005F);
    }
  }
}

TEST(AnomalyKind, CodesOtherThanZeroToTwoAreNone) {
  const std::pair<std::int32_t, AnomalyKind> cases[] = {
      {0, AnomalyKind::body}, {1, AnomalyKind::fault}, {2, AnomalyKind::raised_zone},
      {3, AnomalyKind::none}, {-1, AnomalyKind::none}, {99, AnomalyKind::none},
  };
  // An unknown code, negative or large, gives none instead of throwing.
  for (const auto& [code, kind] : cases) EXPECT_EQ(anomaly_kind_from_code(code), kind) << code;
}

// In a section 30 km wide and 10 km deep (dx = 1 km, dz = 1/3 km).
TEST(SurveyNode, NearestNodeToThePositionTyped) {
  // Row and column come from rounding x/dx and z/dz, then adding 1: 2.5 km rounds to 3 and gives
  // column 4, 0.5 km is 1.5 spacings and gives row 3, while 2.49 km and 0.49 km (1.47 spacings)
  // round down to column 3 and row 2.
  const ModelState m = converted(section(10.0F, 30.0F, 200.0F, {kLower}));
  const struct {
    float x_km, z_km;
    std::int32_t column, row;
  } cases[] = {
      {15.0F, 5.0F, 16, 16}, {0.0F, 0.0F, 1, 1},   {30.0F, 10.0F, 31, 31},
      {2.5F, 0.5F, 4, 3},    {2.49F, 0.49F, 3, 2},
  };
  for (const auto& c : cases) {
    const GridNode node = survey_node(c.x_km, c.z_km, m.section);
    EXPECT_EQ(node.column, c.column) << c.x_km;
    EXPECT_EQ(node.row, c.row) << c.z_km;
  }
}

// A change made to a fresh model before conversion, with the pieces each expected to appear in the
// error text.
struct CheckCase {
  const char* name;
  std::function<void(ModelState&)> change;
  std::vector<const char*> message_parts;  // empty: the model is accepted
};

// Corners, depths and widths in km.
void set_corners(ModelState& m, std::initializer_list<std::pair<float, float>> corners) {
  // Only as many corners as are listed are set; the body's temperature and properties are left as
  // section() leaves them.
  m.anomaly.anomaly_kind = AnomalyKind::body;
  std::int32_t k = 1;
  for (const auto& [x, z] : corners) {
    m.anomaly.body.corner_x(k) = x * KM;
    m.anomaly.body.corner_z(k) = z * KM;
    ++k;
  }
}

void set_fault(ModelState& m, float left, float right, float offset) {
  m.anomaly.anomaly_kind = AnomalyKind::fault;
  m.anomaly.fault = {left * KM, right * KM, offset * KM};
}

void set_zone(ModelState& m, float zone, float flank) {
  m.anomaly.anomaly_kind = AnomalyKind::raised_zone;
  // The fraction is always 0.5, since the checks concern only widths.
  m.anomaly.zone = {zone * KM, flank * KM, 0.5F};
}

TEST(CheckModel, RefusesWhatTheGridCannotHoldAndNamesTheValue) {
  // 10 km deep (dz = 1/3 km), 30 km wide (dx = 1 km).
  const std::vector<CheckCase> cases = {
      {"no depth",
       [](ModelState& h) { h.section.section_depth = 0.0F; },
       {"section depth is 0.000 km"}},
      {"negative width",
       [](ModelState& h) { h.section.section_width = -5.0F * KM; },
       {"section width is -5.000 km"}},
      {"viscosity 0 with flow",
       [](ModelState& h) { h.fluid.viscosity = 0.0F; },
       {"viscosity is 0", "permeability is 10.00"}},
      {"no layer", [](ModelState& h) { h.layers.layer_count = 0; }, {"has 0 layers"}},
      {"body below the base",
       [](ModelState& h) {
         // Corner 1 at 12 km depth: 12 / (1/3) + 1 gives row 37, beyond the 31 rows.
         set_corners(h, {{15, 12}, {12, 5}, {15, 1}, {18, 5}});
       },
       {"corner 1", "12.000 km", "row 37"}},
      {"body above the surface",
       [](ModelState& h) {
         // Corner 3 at -1 km gives -3 + 1 = row -2.
         set_corners(h, {{15, 9}, {12, 5}, {15, -1}, {18, 5}});
       },
       {"corner 3", "-1.000 km", "row -2"}},
      {"body past the right edge",
       [](ModelState& h) {
         // The right corner at 31 km gives column 32 of 31.
         set_corners(h, {{15, 9}, {12, 5}, {15, 1}, {31, 5}});
       },
       {"right edge lies in column 32", "5.000 km"}},
      {"body past the left edge",
       [](ModelState& h) {
         set_corners(h, {{15, 9}, {-2, 5}, {15, 1}, {18, 5}});
       },
       {"left edge lies in column 0", "4.667 km"}},
      {"fault deeper on the right",
       [](ModelState& h) { set_fault(h, 5, 8, 1); },
       {"right edge (8.000 km)", "left edge (5.000 km)"}},
      {"fault below the base",
       [](ModelState& h) { set_fault(h, 11, 4, 1); },
       {"11.000 km", "row 34"}},
      {"fault moved up", [](ModelState& h) { set_fault(h, 8, 4, -3); }, {"offset of -3.000 km"}},
      {"zone wider than the section",
       [](ModelState& h) { set_zone(h, 28, 2); },
       {"28.000 km", "2.000 km", "reaches 16 columns"}},
      {"zone without flanks wider than the section",
       [](ModelState& h) { set_zone(h, 34, 0); },
       {"34.000 km", "reaches 17 columns"}},
      {"body far outside",
       [](ModelState& h) {
         // Corners of 1e30 km reach row numbers far outside the grid; the message for corner 3
         // must still show a negative row.
         set_corners(h, {{15, 1e30F}, {-1e30F, 5}, {15, -1e30F}, {1e30F, 5}});
       },
       {"corner 3", "row -"}},
      {"fault far below",
       [](ModelState& h) { set_fault(h, 1e30F, 1e29F, 1e30F); },
       {"left edge, depth 1e+30 km", "outside the section's rows 1..31"}},
      // Accepted: every node the anomaly touches lies on the grid.
      {"no flow, no viscosity",
       [](ModelState& h) {
         h.fluid.viscosity = 0.0F;
         h.section.permeability = 0.0F;
       },
       {}},
      {"body touching every edge",
       [](ModelState& h) {
         // Corners on x = 0 and 30 km and z = 0 and 10 km land exactly on columns 1 and 31 and
         // rows 1 and 31.
         set_corners(h, {{15, 10}, {0, 5}, {15, 0}, {30, 5}});
       },
       {}},
      {"empty body",
       [](ModelState& h) {
         // Corner 3 lies below corner 1, which builds nothing, so side corners far outside the
         // section are accepted.
         set_corners(h, {{15, 1}, {-50, 5}, {15, 9}, {80, 5}});
       },
       {}},
      {"fault from the base to the surface", [](ModelState& h) { set_fault(h, 10, 0, 5); }, {}},
      {"zone across the whole width", [](ModelState& h) { set_zone(h, 30, 0); }, {}},
      {"zone with flanks to the edges", [](ModelState& h) { set_zone(h, 20, 5); }, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The lower layer's 30 km base lies deeper than this 10 km section.
    ModelState h = section(10.0F, 30.0F, 200.0F, {{3.0F, 0.005F, 0.22F, 2.6F}, kLower});
    c.change(h);
    // Converted after the change, so a changed depth or width also changes the spacings the check
    // uses.
    const ModelState m = converted(h);
    if (c.message_parts.empty()) {
      EXPECT_NO_THROW(check_model(m));
      continue;
    }
    // Acceptance where a refusal is expected is reported as a failure; an exception other than
    // KaldorError leaves the test and fails it.
    try {
      check_model(m);
      ADD_FAILURE() << "accepted";
    } catch (const KaldorError& e) {
      for (const char* part : c.message_parts) {
        EXPECT_NE(std::string(e.what()).find(part), std::string::npos)
            << "\"" << part << "\" not in: " << e.what();
      }
    }
    // Even a refused model, set up regardless, stays inside the grid (shown by the
    // sanitizer build).
    ModelState unchecked = m;
    // Built for every case, accepted or refused.
    build_initial_fields(unchecked);
  }
}

}  // namespace
}  // namespace kaldor
