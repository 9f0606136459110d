/*
 * Exercises convert_model_units, build_initial_fields and check_model on headers written in file
 * units: kilometres, and conductivities in thousandths. Each model is converted first and built
 * after, so a test may seed fields in between. The checks read the layer properties, the interface
 * rows of each column and the temperature against the undisturbed linear profile. Anomaly kind 0
 * places a four-corner body, 1 a fault that moves the section below it down, and 2 a raised zone
 * that lifts the base temperature; any other kind leaves the plain layered model. check_model is
 * expected to refuse, naming the value, what would reach nodes off the grid.
 */
#include "driver/initial_fields.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/errors.h"
#include "driver/model_header.h"

namespace kaldor {
namespace {

// One layer as the header holds it: the depth of its base in km, and two capacity coefficients
// that reach the fields unchanged (0.22 stays 0.22).
struct Layer {
  float base_km;
  float conductivity;  // thousandths
  float capacity_a;
  float capacity_b;
};

// A model header in file units, no anomaly (kind 3).
ModelHeader section(float depth_km, float width_km, float base_temperature,
                    const std::vector<Layer>& layers) {
  ModelHeader h;
  h.section_depth = depth_km;
  h.section_width = width_km;
  h.base_temperature = base_temperature;
  // Permeability 10 with viscosity 1 lets flow run; the check cases set viscosity 0 against this
  // permeability and expect both values named.
  h.permeability = 10.0F;
  h.anomaly_kind = 3;
  h.layer_count = static_cast<std::int32_t>(layers.size());
  // Header layers are numbered from 1, so layer k comes from element k-1 of the vector.
  for (std::int32_t k = 1; k <= h.layer_count; ++k) {
    const Layer& layer = layers[static_cast<std::size_t>(k - 1)];
    h.layer_base_depth(k) = layer.base_km;
    h.layer_conductivity(k) = layer.conductivity;
    h.layer_capacity_a(k) = layer.capacity_a;
    h.layer_capacity_b(k) = layer.capacity_b;
  }
  h.fluid_capacity_a = 1.0F;
  h.fluid_capacity_b = 1.0F;
  h.viscosity = 1.0F;
  return h;
}

// Units only, no fields: check_model runs on this, and a test may alter fields before they are
// built.
ModelState converted(const ModelHeader& h) {
  ModelState m;
  convert_model_units(h, m);
  return m;
}

ModelState built(const ModelHeader& h) {
  ModelState m = converted(h);
  build_initial_fields(m);
  return m;
}

// The interface rows of column i, checking that the entries after the last are all 0.
std::vector<std::int32_t> interfaces(const ModelState& m, std::int32_t i) {
  std::vector<std::int32_t> rows;
  std::int32_t l = 1;
  // The list ends at the first 0 or after GRID_NODES entries; entries past it must be 0, so rows
  // left from an earlier fill would fail.
  for (; l <= GRID_NODES && m.interface_rows(i, l) != 0; ++l)
    rows.push_back(m.interface_rows(i, l));
  for (; l <= GRID_NODES; ++l) EXPECT_EQ(m.interface_rows(i, l), 0) << "column " << i;
  return rows;
}

// A conductivity in the model's units from the file's thousandths.
float kcal(float thousandths) {
  // 5 thousandths become 0.005; the tests compare with this exactly.
  return thousandths * 0.001F;
}

// The temperature with no anomaly, 0 at the surface and the base temperature at the section depth:
// with 30 km and 300 degrees, row 11 at 10 km gives 100.
float linear(const ModelState& m, std::int32_t j) {
  return m.row_depth(j) / m.section_depth * m.base_temperature;
}

// Whole arrays compared at once, interface rows included, so any one node that differs fails.
void expect_same_properties(const ModelState& a, const ModelState& b) {
  EXPECT_EQ(a.conductivity, b.conductivity);
  EXPECT_EQ(a.capacity_a, b.capacity_a);
  EXPECT_EQ(a.capacity_b, b.capacity_b);
  EXPECT_EQ(a.interface_rows, b.interface_rows);
}

// Node by node within a few units in the last place, for temperatures that may reach the same
// values by another calculation.
void expect_same_temperature(const ModelState& a, const ModelState& b) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      EXPECT_FLOAT_EQ(a.temperature(i, j), b.temperature(i, j)) << i << "," << j;
    }
  }
}

// Bases at 3 km and 30 km: in a 30 km section, rows 1 km apart, the upper layer holds rows 1 to 3.
const Layer kUpper{3.0F, 5.0F, 0.22F, 2.6F};
const Layer kLower{30.0F, 7.0F, 0.20F, 2.7F};

TEST(InitialFields, OneLayerIsUniformWithoutInterfaces) {
  ModelState m = converted(section(3.0F, 9.0F, 150.0F, {{3.0F, 5.0F, 0.22F, 2.6F}}));
  // Seeded with non-zero values, to show that building sets the stream function to 0 and clears
  // every interface row.
  m.stream_function.fill(7.0F);
  m.interface_rows.fill(9);
  build_initial_fields(m);
  // 3 km over 30 intervals is 0.1 km, 10000 in the model's units, in which row 31 lies at 300000.
  EXPECT_EQ(m.dz, 10000.0F);
  EXPECT_EQ(m.row_depth(1), 0.0F);
  EXPECT_EQ(m.row_depth(31), 300000.0F);  // the base
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      EXPECT_EQ(m.conductivity(i, j), kcal(5.0F));
      EXPECT_EQ(m.capacity_a(i, j), 0.22F);
      EXPECT_EQ(m.capacity_b(i, j), 2.6F);
      EXPECT_EQ(m.temperature(i, j), linear(m, j));
      EXPECT_EQ(m.stream_function(i, j), 0.0F);
      EXPECT_EQ(m.interface_rows(i, j), 0);
    }
  }
  EXPECT_EQ(m.temperature(16, 1), 0.0F);
  EXPECT_EQ(m.temperature(16, 31), 150.0F);
}

TEST(InitialFields, RowAtALayerBaseBelongsToTheLayerBelow) {
  // Row 4 lies exactly at 3 km, the upper layer's base, and takes the lower layer; it is the only
  // interface row of every column.
  const ModelState m = built(section(30.0F, 30.0F, 300.0F, {kUpper, kLower}));
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      EXPECT_EQ(m.conductivity(i, j), j <= 3 ? kcal(5.0F) : kcal(7.0F)) << i << "," << j;
    }
    EXPECT_EQ(interfaces(m, i), std::vector<std::int32_t>{4});
  }
}

TEST(InitialFields, LayerWhoseBaseRoundsToTheRowAboveStillTakesOneRow) {
  // The middle layer's base at 3.2 km is nearest row 4, where that layer starts; it keeps row 4
  // and the lower layer starts at row 5.
  const ModelState m =
      built(section(30.0F, 30.0F, 300.0F, {kUpper, {3.2F, 6.0F, 0.21F, 2.65F}, kLower}));
  EXPECT_EQ(m.conductivity(5, 3), kcal(5.0F));
  EXPECT_EQ(m.conductivity(5, 4), kcal(6.0F));
  EXPECT_EQ(m.conductivity(5, 5), kcal(7.0F));
  EXPECT_EQ(interfaces(m, 5), (std::vector<std::int32_t>{4, 5}));
}

// 10 km deep and 30 km wide: rows 1/3 km apart, columns 1 km apart. Corners 1 to 4 lie below,
// left, above and right, at rows 28, 16, 4 and 16 and columns 16, 13, 16 and 19.
ModelHeader diamond() {
  ModelHeader h = section(10.0F, 30.0F, 100.0F, {{10.0F, 5.0F, 0.22F, 2.6F}});
  h.anomaly_kind = 0;
  const float corners[4][2] = {{15.0F, 9.0F}, {12.0F, 5.0F}, {15.0F, 1.0F}, {18.0F, 5.0F}};
  for (std::int32_t k = 1; k <= 4; ++k) {
    h.corner_x(k) = corners[k - 1][0];
    h.corner_z(k) = corners[k - 1][1];
  }
  h.body_temperature = 500.0F;
  h.body_conductivity = 9.0F;
  h.body_capacity_a = 0.3F;
  h.body_capacity_b = 3.0F;
  return h;
}

TEST(InitialFields, DiamondBody) {
  const ModelState m = built(diamond());
  std::int32_t first_row = 0;
  std::int32_t last_row = 0;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    std::vector<std::int32_t> columns;
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      // Body nodes are told by their conductivity, 9 thousandths, which the layer does not have.
      const bool in_body = m.conductivity(i, j) == kcal(9.0F);
      if (in_body) {
        columns.push_back(i);
        EXPECT_EQ(m.temperature(i, j), 500.0F);
        EXPECT_EQ(m.capacity_a(i, j), 0.3F);
        EXPECT_EQ(m.capacity_b(i, j), 3.0F);
      } else {
        EXPECT_EQ(m.temperature(i, j), linear(m, j));
        EXPECT_EQ(m.capacity_a(i, j), 0.22F);
      }
    }
    if (columns.empty()) continue;
    if (first_row == 0) first_row = j;
    last_row = j;
    // One unbroken run of columns.
    EXPECT_EQ(columns.back() - columns.front() + 1, static_cast<std::int32_t>(columns.size()));
    // Only the corners reach rows 4 and 28; row 16 spans corner 2 to corner 4, columns 13 to 19.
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
  // Column 16 changes at the body's top and at row 29, the first row below it; column 12 lies left
  // of the body, and one layer has no interface.
  EXPECT_EQ(interfaces(m, 16), (std::vector<std::int32_t>{4, 29}));
  EXPECT_EQ(interfaces(m, 12), std::vector<std::int32_t>{});
}

TEST(InitialFields, BodyWithCornerThreeBelowCornerOneChangesNothing) {
  ModelHeader h = diamond();
  // Corner 3, the top, moved to 9.5 km, below corner 1 at 9 km: every field must equal that of
  // kind 3.
  h.corner_z(3) = 9.5F;
  ModelHeader plain = h;
  plain.anomaly_kind = 3;
  const ModelState with_body = built(h);
  const ModelState without = built(plain);
  expect_same_properties(with_body, without);
  EXPECT_EQ(with_body.temperature, without.temperature);
}

// 30 km deep and 10 km wide: rows 1 km apart, columns 1/3 km apart; the fault runs from the left
// depth at column 1 to the right depth at column 31.
ModelHeader fault_model(float left_km, float right_km, float offset_km,
                        const std::vector<Layer>& layers) {
  ModelHeader h = section(30.0F, 10.0F, 300.0F, layers);
  h.anomaly_kind = 1;
  h.fault_depth_left = left_km;
  h.fault_depth_right = right_km;
  h.fault_offset = offset_km;
  return h;
}

// The first row of column i whose temperature is that of the row above.
std::int32_t first_shifted_row(const ModelState& m, std::int32_t i) {
  for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
    // Each row adds 10 degrees, so a node holding the row above's temperature lies 10 below the
    // profile; the margin of 1 absorbs rounding.
    if (m.temperature(i, j) < linear(m, j) - 1.0F) return j;
  }
  return 0;
}

TEST(InitialFields, FaultAt45DegreesShiftsOneRowBelowIt) {
  // 20 km at the left, 10 km at the right, across 10 km: 45 degrees, so an offset of 1.414 km
  // along the fault lowers the section about 1 km, one row. Column 16, halfway, meets the fault at
  // 15 km, row 16.
  const ModelState m = built(fault_model(20.0F, 10.0F, 1.414F, {{30.0F, 5.0F, 0.22F, 2.6F}}));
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
      EXPECT_NEAR(m.temperature(i, j), expected, 1e-3F) << i << "," << j;
    }
    EXPECT_EQ(interfaces(m, i), std::vector<std::int32_t>{});
  }
}

TEST(InitialFields, LayersBelowTheFaultKeepTheirOwnPropertiesMovedDown) {
  // Layer 1 rows 1-15, layer 2 rows 16-25, layer 3 rows 26-31 before the fault.
  const ModelState m = built(fault_model(
      20.0F, 10.0F, 1.414F,
      {{15.0F, 4.0F, 0.23F, 2.5F}, {25.0F, 6.0F, 0.21F, 2.6F}, {30.0F, 8.0F, 0.2F, 2.7F}}));
  // Column 1, fault at row 21 (inside layer 2): layer 3 now starts at row 27.
  EXPECT_EQ(interfaces(m, 1), (std::vector<std::int32_t>{16, 27}));
  // Column 31, fault at row 11 (inside layer 1): layers 2 and 3 start one row lower.
  EXPECT_EQ(interfaces(m, 31), (std::vector<std::int32_t>{17, 27}));
  // Row 16 of column 31 now holds layer 1's last row, moved down one.
  EXPECT_EQ(m.conductivity(31, 16), kcal(4.0F));
  EXPECT_EQ(m.conductivity(31, 17), kcal(6.0F));
  EXPECT_EQ(m.conductivity(31, 31), kcal(8.0F));
  // In column 1 layer 2 now runs to row 26, and row 31 keeps layer 3.
  EXPECT_EQ(m.capacity_b(1, 31), 2.7F);
  EXPECT_EQ(m.capacity_a(1, 26), 0.21F);
}

TEST(InitialFields, FaultsThatShiftNothing) {
  const std::vector<Layer> layers = {{12.0F, 4.0F, 0.23F, 2.5F}, {30.0F, 8.0F, 0.2F, 2.7F}};
  // The same two layers with no anomaly, against which both faults are compared.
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

ModelHeader zone_model(float zone_km, float flank_km, float fraction) {
  // A 30 km square section: rows and columns both 1 km apart.
  ModelHeader h = section(30.0F, 30.0F, 300.0F, {kUpper, kLower});
  h.anomaly_kind = 2;
  h.zone_width = zone_km;
  h.flank_width = flank_km;
  h.raise_fraction = fraction;
  return h;
}

// Checks every column against the row at which it reaches the base temperature
// (0: the column keeps the linear profile).
void expect_zone(const ModelState& m, const std::vector<std::int32_t>& raised_row) {
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    const std::int32_t row = raised_row[static_cast<std::size_t>(i - 1)];
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      float expected = linear(m, j);
      if (row != 0) {
        // Above the raised row the temperature grows by 300/row a row from 0 at row 1, and from
        // that row down it is 300: with row 16, row 15 gets 14 × 300 / 16 = 262.5.
        expected = j < row ? static_cast<float>(j - 1) * 300.0F / static_cast<float>(row) : 300.0F;
      }
      EXPECT_FLOAT_EQ(m.temperature(i, j), expected) << "column " << i << ", row " << j;
    }
  }
}

TEST(InitialFields, RaisedZoneWithFlanks) {
  // dx = 1 km: flat top 6 km, flanks 3 km; outer column 10, flat top from column 13 to 19.
  const ModelState m = built(zone_model(6.0F, 3.0F, 0.5F));
  std::vector<std::int32_t> rows(31, 0);
  // Index k is column k+1: columns 10 and 22 reach 300 at row 30, then rows 25 and 20 nearer the
  // flat top, whose columns 13 to 19 reach it at row 16.
  rows[9] = rows[21] = 30;
  rows[10] = rows[20] = 25;
  rows[11] = rows[19] = 20;
  for (std::size_t k = 12; k <= 18; ++k) rows[k] = 16;  // top_row 16
  expect_zone(m, rows);
  EXPECT_EQ(m.temperature(16, 16), 300.0F);
  EXPECT_LT(m.temperature(16, 15), 300.0F);
}

TEST(InitialFields, RaisedZoneWithoutFlanksRaisesItsFlatTop) {
  // Without flanks only columns 13 to 19 are raised, still to row 16; every other column keeps the
  // linear profile.
  const ModelState m = built(zone_model(6.0F, 0.0F, 0.5F));
  std::vector<std::int32_t> rows(31, 0);
  for (std::size_t k = 12; k <= 18; ++k) rows[k] = 16;  // columns 13..19
  expect_zone(m, rows);
}

TEST(InitialFields, RaisedZoneLeavesThePropertiesAlone) {
  ModelHeader plain = zone_model(6.0F, 3.0F, 0.5F);
  plain.anomaly_kind = 3;
  // Kind 2 moves temperatures only: with flanks and fraction 0.5, and without them and 0.8, the
  // properties equal those of kind 3.
  expect_same_properties(built(zone_model(6.0F, 3.0F, 0.5F)), built(plain));
  expect_same_properties(built(zone_model(6.0F, 0.0F, 0.8F)), built(plain));
}

TEST(InitialFields, KindsOutsideZeroToTwoChangeNothing) {
  // A header holding values for every anomaly, so that any of them would show.
  ModelHeader h = diamond();
  h.fault_depth_left = 8.0F;
  h.fault_depth_right = 2.0F;
  h.fault_offset = 3.0F;
  h.zone_width = 6.0F;
  h.flank_width = 3.0F;
  h.raise_fraction = 0.5F;
  h.anomaly_kind = 3;
  const ModelState plain = built(h);
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      // The baseline is first shown to be plain, so the comparisons below prove the other kinds
      // add nothing.
      ASSERT_EQ(plain.temperature(i, j), linear(plain, j));
      ASSERT_EQ(plain.conductivity(i, j), kcal(5.0F));
    }
  }
  // A negative kind and kinds above 2, with every anomaly's values present, give the same fields.
  for (std::int32_t kind : {-1, 4, 7, 99}) {
    h.anomaly_kind = kind;
    const ModelState other = built(h);
    expect_same_properties(other, plain);
    EXPECT_EQ(other.temperature, plain.temperature) << "kind " << kind;
  }
}

// The name goes to SCOPED_TRACE; change edits an accepted header in place.
struct CheckCase {
  const char* name;
  std::function<void(ModelHeader&)> change;
  std::vector<const char*> message_parts;  // empty: the model is accepted
};

// Sets kind 0 and corners 1, 2, ... in the order given; each caller here gives four.
void set_corners(ModelHeader& h, std::initializer_list<std::pair<float, float>> corners) {
  h.anomaly_kind = 0;
  std::int32_t k = 1;
  for (const auto& [x, z] : corners) {
    h.corner_x(k) = x;
    h.corner_z(k) = z;
    ++k;
  }
}

void set_fault(ModelHeader& h, float left, float right, float offset) {
  h.anomaly_kind = 1;
  h.fault_depth_left = left;
  h.fault_depth_right = right;
  h.fault_offset = offset;
}

void set_zone(ModelHeader& h, float zone, float flank) {
  h.anomaly_kind = 2;
  h.zone_width = zone;
  h.flank_width = flank;
  h.raise_fraction = 0.5F;
}

// A zone reaches half its width plus one flank from the middle: 14 + 2 = 16 and 34 / 2 = 17
// columns of 1 km are refused, while 15 (30 with no flank, or 10 + 5) fits beside column 16.
TEST(CheckModel, RefusesWhatTheGridCannotHoldAndNamesTheValue) {
  // 10 km deep (dz = 1/3 km), 30 km wide (dx = 1 km).
  const std::vector<CheckCase> cases = {
      {"no depth", [](ModelHeader& h) { h.section_depth = 0.0F; }, {"section depth is 0.000 km"}},
      {"negative width",
       [](ModelHeader& h) { h.section_width = -5.0F; },
       {"section width is -5.000 km"}},
      {"viscosity 0 with flow",
       [](ModelHeader& h) { h.viscosity = 0.0F; },
       {"viscosity is 0", "permeability is 10.00"}},
      {"no layer", [](ModelHeader& h) { h.layer_count = 0; }, {"has 0 layers"}},
      {"body below the base",
       [](ModelHeader& h) {
         // Corner 1 at 12 km: row 1 + 12 × 3 = 37, past row 31.
         set_corners(h, {{15, 12}, {12, 5}, {15, 1}, {18, 5}});
       },
       {"corner 1", "12.000 km", "row 37"}},
      {"body above the surface",
       [](ModelHeader& h) {
         // Corner 3 at -1 km: row 1 - 3 = -2.
         set_corners(h, {{15, 9}, {12, 5}, {15, -1}, {18, 5}});
       },
       {"corner 3", "-1.000 km", "row -2"}},
      {"body past the right edge",
       [](ModelHeader& h) {
         // x = 31 km is column 32, one past the last.
         set_corners(h, {{15, 9}, {12, 5}, {15, 1}, {31, 5}});
       },
       {"right edge lies in column 32", "5.000 km"}},
      {"body past the left edge",
       [](ModelHeader& h) {
         // The message must name 4.667 km, the depth of row 15, not corner 2's 5 km.
         set_corners(h, {{15, 9}, {-2, 5}, {15, 1}, {18, 5}});
       },
       {"left edge lies in column 0", "4.667 km"}},
      {"fault deeper on the right",
       [](ModelHeader& h) { set_fault(h, 5, 8, 1); },
       {"right edge (8.000 km)", "left edge (5.000 km)"}},
      {"fault below the base",
       [](ModelHeader& h) { set_fault(h, 11, 4, 1); },
       {"11.000 km", "row 34"}},
      {"fault moved up", [](ModelHeader& h) { set_fault(h, 8, 4, -3); }, {"offset of -3.000 km"}},
      {"zone wider than the section",
       [](ModelHeader& h) { set_zone(h, 28, 2); },
       {"28.000 km", "2.000 km", "reaches 16 columns"}},
      {"zone without flanks wider than the section",
       [](ModelHeader& h) { set_zone(h, 34, 0); },
       {"34.000 km", "reaches 17 columns"}},
      {"body far outside",
       [](ModelHeader& h) {
         // Corners at ±1e30 km: only corner 3 and a negative row are expected, not the row's
         // value.
         set_corners(h, {{15, 1e30F}, {-1e30F, 5}, {15, -1e30F}, {1e30F, 5}});
       },
       {"corner 3", "row -"}},
      {"fault far below",
       [](ModelHeader& h) { set_fault(h, 1e30F, 1e29F, 1e30F); },
       {"left edge, depth 1e+30 km", "outside the section's rows 1..31"}},
      // Accepted: every node the anomaly touches lies on the grid.
      {"no flow, no viscosity",
       [](ModelHeader& h) {
         // Viscosity 0 is accepted once permeability is 0 as well.
         h.viscosity = 0.0F;
         h.permeability = 0.0F;
       },
       {}},
      {"body touching every edge",
       [](ModelHeader& h) {
         // Corners at z = 10 and 0 km and x = 0 and 30 km: rows 31 and 1, columns 1 and 31, all on
         // the grid.
         set_corners(h, {{15, 10}, {0, 5}, {15, 0}, {30, 5}});
       },
       {}},
      {"empty body",
       [](ModelHeader& h) {
         // Corner 1, the bottom, lies above corner 3 and the side corners are far outside, so the
         // body covers no node and is accepted.
         set_corners(h, {{15, 1}, {-50, 5}, {15, 9}, {80, 5}});
       },
       {}},
      {"fault from the base to the surface", [](ModelHeader& h) { set_fault(h, 10, 0, 5); }, {}},
      {"zone across the whole width", [](ModelHeader& h) { set_zone(h, 30, 0); }, {}},
      {"zone with flanks to the edges", [](ModelHeader& h) { set_zone(h, 20, 5); }, {}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh header, 10 km deep and 30 km wide; the lower layer's base at
    // 30 km lies past the section and is still accepted.
    ModelHeader h = section(10.0F, 30.0F, 200.0F, {{3.0F, 5.0F, 0.22F, 2.6F}, kLower});
    c.change(h);
    // check_model is given the converted model, before any field is built.
    const ModelState m = converted(h);
    if (c.message_parts.empty()) {
      EXPECT_NO_THROW(check_model(m));
      continue;
    }
    // Only a KaldorError is caught; any other exception ends the test as an error.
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
    build_initial_fields(unchecked);
  }
}

}  // namespace
}  // namespace kaldor
