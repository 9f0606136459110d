// Small model states for the solver tests: a layered section with a linear temperature
// profile, optionally a rectangular warm body, and calls of the solver on a whole state.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "model/model_state.h"
#include "solver/coupled_solver.h"

namespace kaldor::test {

struct LayerRows {
  std::int32_t first_row;  // the layer fills rows first_row..31 until the next layer starts
  float conductivity;      // converted value
  float capacity_a;
  float capacity_b;
};

struct BodyBlock {
  std::int32_t first_col, last_col, first_row, last_row;
  float temperature, conductivity, capacity_a, capacity_b;
};

// Lists, per column, every row that starts a different material.
inline void find_interfaces(NodeProperties& p) {
  p.interface_rows.fill(0);
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    std::int32_t l = 1;
    for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
      if (p.conductivity(i, j - 1) != p.conductivity(i, j) ||
          p.capacity_a(i, j - 1) != p.capacity_a(i, j) ||
          p.capacity_b(i, j - 1) != p.capacity_b(i, j)) {
        p.interface_rows(i, l++) = j;
      }
    }
  }
}

// A section depth_km deep and width_km wide with the given layers (first one must start at
// row 1), the linear temperature profile to base_temperature, no flow and no survey.
inline std::unique_ptr<ModelState> layered_model(float depth_km, float width_km,
                                                 float base_temperature,
                                                 std::initializer_list<LayerRows> layers) {
  auto m = std::make_unique<ModelState>();
  m->section.section_depth = depth_km * 100000.0F;
  m->section.section_width = width_km * 100000.0F;
  m->section.set_spacings();
  m->section.base_temperature = base_temperature;
  m->fluid.viscosity = 0.001F;
  m->fluid.fluid_capacity_a = 1.0F;
  m->fluid.fluid_capacity_b = 1.0F;
  m->anomaly.anomaly_kind = AnomalyKind::none;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    const LayerRows* layer = layers.begin();
    for (const LayerRows& candidate : layers) {
      if (candidate.first_row <= j) {
        layer = &candidate;
      }
    }
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      m->fields.temperature(i, j) =
          m->section.row_depth(j) / m->section.section_depth * base_temperature;
      m->properties.conductivity(i, j) = layer->conductivity;
      m->properties.capacity_a(i, j) = layer->capacity_a;
      m->properties.capacity_b(i, j) = layer->capacity_b;
    }
  }
  find_interfaces(m->properties);
  m->run.substep_count = 20;
  m->run.time_step = 1.0e10F;
  m->survey.survey_record.resize(1);
  return m;
}

// Gives a block of nodes the body's temperature and properties and renews the interfaces.
inline void add_body(ModelState& m, const BodyBlock& body) {
  m.anomaly.anomaly_kind = AnomalyKind::body;
  for (std::int32_t j = body.first_row; j <= body.last_row; ++j) {
    for (std::int32_t i = body.first_col; i <= body.last_col; ++i) {
      m.fields.temperature(i, j) = body.temperature;
      m.properties.conductivity(i, j) = body.conductivity;
      m.properties.capacity_a(i, j) = body.capacity_a;
      m.properties.capacity_b(i, j) = body.capacity_b;
    }
  }
  find_interfaces(m.properties);
}

// The convecting model used by several tests: 5 km x 10 km, three layers (the last one only
// the base row, so row 31 is an interface), a hot body centred on column 16, permeable.
inline std::unique_ptr<ModelState> convecting_model() {
  auto m =
      layered_model(5.0F, 10.0F, 200.0F,
                    {{1, 0.004F, 0.6F, 1.0F}, {11, 0.006F, 0.8F, 0.9F}, {31, 0.005F, 0.7F, 1.0F}});
  add_body(*m, {13, 19, 14, 22, 450.0F, 0.007F, 0.75F, 1.0F});
  m->section.permeability = 3.0e-11F;
  m->fluid.viscosity = 0.0015F;
  m->fluid.fluid_capacity_a = 1.0F;
  m->fluid.fluid_capacity_b = 0.95F;
  m->run.time_step = 3.0e9F;  // about a century
  return m;
}

// One flow solve of the fields as they are, by a solver of its own. Returns the sweeps made.
inline std::int32_t solve_flow_of(ModelState& m) {
  CoupledSolver solver;
  return solver.start(m);
}

// The sub-steps of one interval, without the flow solve that ends it, by a solver of its own.
// Returns 0 or the sub-step that broke down.
inline std::int32_t advance_substeps_of(ModelState& m) {
  CoupledSolver solver;
  return solver.advance_substeps(m);
}

// Records survey points (column, row) from sample 1 on, with room for `samples` samples.
inline void start_survey(ModelState& m,
                         std::initializer_list<std::pair<std::int32_t, std::int32_t>> nodes,
                         std::int32_t samples) {
  m.survey.record_history = true;
  m.survey.survey_count = 0;
  for (const auto& [column, row] : nodes) {
    ++m.survey.survey_count;
    m.survey.survey_column(m.survey.survey_count) = column;
    m.survey.survey_row(m.survey.survey_count) = row;
  }
  m.survey.survey_record.resize(samples);
  for (std::int32_t p = 1; p <= m.survey.survey_count; ++p) {
    m.survey.survey_record(p, 1) =
        m.fields.temperature(m.survey.survey_column(p), m.survey.survey_row(p));
  }
  m.survey.sample_count = 1;
}

}  // namespace kaldor::test
