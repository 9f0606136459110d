// What the exporter derives from an interval: velocities that are the velocity page's own
// differences turned into cm per year, the run summary of a conducting and of a flowing
// model, and the trapezoid mean of the surface heat flow.
#include "model/interval_quantities.h"

#include <gtest/gtest.h>

#include <cmath>

#include "export_fixtures.h"
#include "model/flow_velocity.h"
#include "model/initial_fields.h"
#include "model/model_numbers.h"
#include "model/run_warnings.h"

namespace kaldor::test {
namespace {

// The interior velocities are the velocity page's own differences, bit for bit; across is
// the slope upwards, up is minus the slope across.
TEST(NodeVelocities, InteriorNodesUseTheCentralDifferencesOfTheVelocityPage) {
  const auto model = converted(kOneLayerModel);
  Field psi;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      psi(i, j) = std::sin(0.3F * static_cast<float>(i)) * std::cos(0.2F * static_cast<float>(j));
    }
  }
  const NodeVelocities v = node_velocities(psi, model->section);
  const float dx = model->section.dx, dz = model->section.dz;
  for (std::int32_t i : {1, 2, 16, 30, 31}) {
    for (std::int32_t j : {1, 2, 9, 30, 31}) {
      const bool interior = i > 1 && i < GRID_NODES && j > 1 && j < GRID_NODES;
      // The velocity page's formulas inside; the one-sided slopes (tested with the model)
      // on the edges.
      const float dpsi_dx = interior ? (psi(i + 1, j) - psi(i - 1, j)) / 2.0F / dx
                                     : stream_slope_across(psi, i, j, dx);
      const float dpsi_up =
          interior ? (psi(i, j - 1) - psi(i, j + 1)) / 2.0F / dz : stream_slope_up(psi, i, j, dz);
      EXPECT_EQ(v.across(i, j), 31558000.0F * dpsi_up) << i << "," << j;
      EXPECT_EQ(v.up(i, j), 31558000.0F * -dpsi_dx) << i << "," << j;
    }
  }
}

TEST(IntervalSummary, AConductingModelHasNusseltNumberOne) {
  const auto model = converted(kOneLayerModel);
  const Fields fields = conduction_fields(*model);
  const IntervalSummary row =
      summarize_interval(3, 750.0F, fields, model->section, summary_reference(*model));
  EXPECT_EQ(row.interval, 3);
  EXPECT_EQ(row.time_years, 750.0F);
  EXPECT_EQ(row.temperature_min, 0.0F);
  EXPECT_FLOAT_EQ(row.temperature_max, 200.0F);
  EXPECT_EQ(row.stream_function_max_abs, 0.0F);
  EXPECT_EQ(row.speed_max, 0.0F);
  // Conduction: 0.005 x 200 C / 1e6 cm = 1e-6 cal/(cm2 s) = 1 HFU.
  EXPECT_NEAR(row.surface_heat_flow_mean, 1.0, 1e-5);
  EXPECT_NEAR(row.nusselt, 1.0, 1e-5);
  EXPECT_NEAR(row.rayleigh, 94.08, 1e-3);
  EXPECT_EQ(row.peclet, 0.0F);
}

TEST(IntervalSummary, RangesAndTheLargestSpeedTakeEveryNodeEdgesIncluded) {
  const auto model = converted(kOneLayerModel);
  Fields fields = conduction_fields(*model);
  fields.temperature(31, 31) = 250.5F;
  fields.temperature(1, 1) = -3.25F;
  // A stream function rising only towards the bottom-right corner: the fastest flow is
  // there, on the edge, where the velocity page draws no arrow.
  fields.stream_function(31, 31) = -0.75F;
  fields.stream_function(30, 30) = 0.5F;
  const IntervalSummary row =
      summarize_interval(1, 10.0F, fields, model->section, summary_reference(*model));
  EXPECT_EQ(row.temperature_min, -3.25F);
  EXPECT_EQ(row.temperature_max, 250.5F);
  EXPECT_EQ(row.stream_function_max_abs, 0.75F);
  const NodeVelocities v = node_velocities(fields.stream_function, model->section);
  float fastest = 0.0F;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      fastest = std::max(fastest, std::hypot(v.across(i, j), v.up(i, j)));
    }
  }
  EXPECT_NEAR(row.speed_max, fastest, 1e-5 * fastest);
  EXPECT_NEAR(row.speed_max, std::hypot(v.across(31, 31), v.up(31, 31)), 1e-5 * fastest);
}

// The Peclet number is the run's own (model/run_warnings.h), with the node conductivities
// the run sets up: here a body of half the host's conductivity right where the fluid moves,
// which doubles it.
TEST(IntervalSummary, PecletNumberUsesTheConductivityOfEveryNodeAsTheRunSetsItUp) {
  const char* const body_model =
      " 10.000  30.000  200.0  0.30  0  0\n"
      "   1\n"
      " 10.000  5.0 0.22 2.60\n"
      " 1.00 0.50 1.00\n"
      "  15.000  6.000\n"
      "  14.000  5.000\n"
      "  15.000  4.000\n"
      "  16.000  5.000\n"
      "  200.0  2.5 0.22 2.60\n";
  const auto model = converted(body_model);
  Fields fields = conduction_fields(*model);
  // Fluid moving across at 1e-6 cm/s everywhere: psi falls with depth.
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      fields.stream_function(i, j) = -1.0e-6F * model->section.row_depth(j);
    }
  }
  const IntervalSummary row =
      summarize_interval(1, 1.0F, fields, model->section, summary_reference(*model));
  // F u dx / K = 0.5 x 1e-6 x 1e5 / 0.0025 = 20 in the body (10 in the host).
  EXPECT_NEAR(row.peclet, 20.0, 1e-4);
  ModelState set_up = *model;
  build_initial_fields(set_up);
  EXPECT_EQ(row.peclet, cell_peclet_number(fields.stream_function, model->section, model->fluid,
                                           set_up.properties.conductivity));
}

// Heat flowing out of the first column only: the trapezoid rule weighs it by 1/2 over 30
// spans (a plain mean of the 31 columns would give 1/31 of it).
TEST(IntervalSummary, MeanSurfaceHeatFlowIsTheTrapezoidRuleOverTheWidth) {
  const auto model = converted(kOneLayerModel);
  Fields fields;
  const float dz = model->section.dz;
  for (std::int32_t j = 2; j <= 4; ++j) {
    fields.temperature(1, j) = static_cast<float>(j - 1) * 6.0F;  // 6 C per row
  }
  const float k = model->layers.layer_conductivity(1);
  const double first_column = 6.0 / dz * k * 1e6;
  EXPECT_NEAR(mean_surface_heat_flow(fields.temperature, model->section, k), first_column / 60.0,
              1e-6 * first_column);
  const IntervalSummary row =
      summarize_interval(1, 1.0F, fields, model->section, summary_reference(*model));
  EXPECT_NEAR(row.nusselt, first_column / 60.0 / 1.0, 1e-6 * first_column);
}

}  // namespace
}  // namespace kaldor::test
