// The interval time integration: the column solve, the boundary values, the flow refresh,
// the survey samples and the stop on a non-finite value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "solver/advance_interval.h"
#include "solver/solve_flow.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

using testing::advance_interval_of;
using testing::convecting_model;
using testing::layered_model;
using testing::solve_flow_of;
using testing::start_survey;

// A diagonally dominant system with a known solution x(k) = k (k - 1) / 10 for k = 1..30,
// x(31) = the bottom value. Rows 1 and 31 of the coefficients hold NaN: they must not be read.
TEST(SolveTridiagonal, RecoversKnownSolutionOfRows2To30) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float bottom = 50.0F;
  Column lower;
  Column diag;
  Column upper;
  Column rhs;
  Column x;
  for (std::int32_t k = 1; k <= 31; ++k) {
    x(k) = static_cast<float>(k * (k - 1)) / 10.0F;
  }
  x(31) = bottom;
  for (Column* c : {&lower, &diag, &upper, &rhs}) {
    (*c)(1) = nan;
    (*c)(31) = nan;
  }
  for (std::int32_t k = 2; k <= 30; ++k) {
    lower(k) = -1.0F - 0.01F * static_cast<float>(k);
    upper(k) = -0.5F;
    diag(k) = 3.0F + 0.1F * static_cast<float>(k % 4);
    rhs(k) = lower(k) * x(k - 1) + diag(k) * x(k) + upper(k) * x(k + 1);
  }
  Column solution;
  solution.fill(nan);

  solve_tridiagonal(lower, diag, upper, rhs, solution, bottom);

  EXPECT_EQ(solution(1), 0.0F);
  EXPECT_EQ(solution(31), bottom);
  for (std::int32_t k = 2; k <= 30; ++k) {
    EXPECT_NEAR(solution(k), x(k), 1.0e-4F * (1.0F + x(k))) << "row " << k;
  }
}

// One uniform layer, no flow, no anomaly: the linear profile 0 .. base_temperature is steady.
TEST(AdvanceInterval, UniformConductionKeepsLinearProfile) {
  auto m = layered_model(10.0F, 30.0F, 300.0F, {{1, 0.006F, 0.8F, 1.0F}});
  m->anomaly_kind = 3;
  m->substep_count = 50;
  const Field start = m->temperature;

  EXPECT_EQ(advance_interval_of(*m), 0);

  const float step = m->base_temperature / 30.0F;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      ASSERT_NEAR(m->temperature(i, j), start(i, j), 1.0e-3F) << "(" << i << ", " << j << ")";
    }
  }
  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_EQ(m->temperature(i, 1), 0.0F);
    EXPECT_NEAR(m->temperature(i, 31) - m->temperature(i, 30), step, 1.0e-4F);
  }
  for (std::size_t n = 0; n < Field::kCount; ++n) {
    ASSERT_EQ(m->stream_function.data()[n], 0.0F);
  }
}

// A raised zone fixes the base of every interior column at base_temperature; the edge
// columns follow by extrapolation, and the surface of the interior is held at 0.
TEST(AdvanceInterval, RaisedZoneFixesBaseRowAndEdgesExtrapolate) {
  auto m = convecting_model();
  m->anomaly_kind = 2;
  m->substep_count = 7;
  m->temperature(1, 1) = 12.5F;  // the edge columns' surface nodes are never touched

  EXPECT_EQ(advance_interval_of(*m), 0);

  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_EQ(m->temperature(i, 31), m->base_temperature) << "column " << i;
    EXPECT_EQ(m->temperature(i, 1), 0.0F) << "column " << i;
  }
  for (std::int32_t j = 2; j <= 31; ++j) {
    EXPECT_EQ(m->temperature(1, j), m->temperature(2, j) * 2.0F - m->temperature(3, j));
    EXPECT_EQ(m->temperature(31, j), m->temperature(30, j) * 2.0F - m->temperature(29, j));
  }
  EXPECT_EQ(m->temperature(1, 1), 12.5F);
}

TEST(AdvanceInterval, IntervalOfTwentySubstepsFillsSamplesTwoToTwentyOne) {
  auto m = convecting_model();
  m->substep_count = 20;
  start_survey(*m, {{16, 14}, {4, 28}}, 25);
  constexpr float UNTOUCHED = -999.0F;
  for (std::int32_t s = 2; s <= 25; ++s) {
    m->survey_record(1, s) = UNTOUCHED;
    m->survey_record(2, s) = UNTOUCHED;
  }
  const float first_sample = m->survey_record(1, 1);

  EXPECT_EQ(advance_interval_of(*m), 0);

  EXPECT_EQ(m->sample_count, 21);
  EXPECT_EQ(m->survey_record(1, 1), first_sample);
  for (std::int32_t s = 2; s <= 21; ++s) {
    EXPECT_NE(m->survey_record(1, s), UNTOUCHED) << "sample " << s;
    EXPECT_NE(m->survey_record(2, s), UNTOUCHED) << "sample " << s;
  }
  EXPECT_NE(m->survey_record(1, 2), m->survey_record(1, 21)) << "the body cools as it goes";
  EXPECT_EQ(m->survey_record(1, 21), m->temperature(16, 14));
  EXPECT_EQ(m->survey_record(2, 21), m->temperature(4, 28));
  EXPECT_EQ(m->survey_record(1, 22), UNTOUCHED);

  // Without history nothing is recorded or counted.
  m->record_history = 0;
  EXPECT_EQ(advance_interval_of(*m), 0);
  EXPECT_EQ(m->sample_count, 21);
  EXPECT_EQ(m->survey_record(1, 22), UNTOUCHED);
}

TEST(AdvanceInterval, FlowIsSolvedOnEveryThirdSubstepOfAPermeableSection) {
  struct Case {
    std::int32_t substeps;
    float permeability;
    std::int64_t solves;
  };
  for (const Case& c :
       {Case{0, 3.0e-11F, 0}, Case{1, 3.0e-11F, 0}, Case{2, 3.0e-11F, 0}, Case{3, 3.0e-11F, 1},
        Case{8, 3.0e-11F, 2}, Case{9, 3.0e-11F, 3}, Case{9, 0.0F, 0}}) {
    auto m = convecting_model();
    m->permeability = c.permeability;
    m->substep_count = c.substeps;
    const std::int64_t before = flow_solve_calls();
    EXPECT_EQ(advance_interval_of(*m), 0);
    EXPECT_EQ(flow_solve_calls() - before, c.solves)
        << c.substeps << " sub-steps, permeability " << c.permeability;
  }
}

// An impermeable section keeps its stream function bit for bit, yet a stream function left
// from earlier still carries heat.
TEST(AdvanceInterval, ImpermeableSectionUsesUnchangedStreamFunction) {
  auto still = convecting_model();
  solve_flow_of(*still);
  still->permeability = 0.0F;
  auto moving = std::make_unique<ModelState>(*still);
  still->stream_function.fill(0.0F);
  const Field flow = moving->stream_function;

  EXPECT_EQ(advance_interval_of(*still), 0);
  EXPECT_EQ(advance_interval_of(*moving), 0);

  EXPECT_EQ(std::memcmp(moving->stream_function.data(), flow.data(), sizeof(float) * 961), 0);
  EXPECT_NE(moving->temperature(16, 10), still->temperature(16, 10));
}

// Two layers meeting at row 16, with a fixed base temperature and no lateral change: the
// steady column is linear in each layer, and the interface row passes the heat flux on, so
// K1 (T16 - T15) = K2 (T17 - T16). With the interface list emptied, every row uses the
// standard rule, and the profile stays one straight line: the flux then jumps at the
// interface.
TEST(AdvanceInterval, InterfaceRowCarriesContinuousHeatFlux) {
  const float k1 = 0.002F;
  const float k2 = 0.008F;
  // A wide section and long sub-steps, so that the lateral terms, taken from the start of
  // each sub-step, hardly hold the column back.
  auto m = layered_model(15.0F, 300.0F, 500.0F, {{1, k1, 0.6F, 1.0F}, {16, k2, 0.9F, 1.0F}});
  m->anomaly_kind = 2;
  m->substep_count = 200;
  m->time_step = 1.0e15F;
  auto standard = std::make_unique<ModelState>(*m);
  standard->interface_rows.fill(0);
  ASSERT_EQ(m->interface_rows(16, 1), 16);

  EXPECT_EQ(advance_interval_of(*m), 0);
  EXPECT_EQ(advance_interval_of(*standard), 0);

  // Steady state: 15 g1 + 15 g2 = base_temperature with k1 g1 = k2 g2.
  const float g2 = m->base_temperature / 15.0F / (k2 / k1 + 1.0F);
  const float g1 = g2 * k2 / k1;
  for (std::int32_t j = 1; j <= 31; ++j) {
    const float expected =
        j <= 16 ? static_cast<float>(j - 1) * g1 : 15.0F * g1 + static_cast<float>(j - 16) * g2;
    EXPECT_NEAR(m->temperature(16, j), expected, 1.0e-2F) << "row " << j;
  }
  const Field& t = m->temperature;
  EXPECT_NEAR(k1 * (t(16, 16) - t(16, 15)), k2 * (t(16, 17) - t(16, 16)), 1.0e-5F);

  const Field& s = standard->temperature;
  EXPECT_NEAR(s(16, 17) - s(16, 16), s(16, 16) - s(16, 15), 1.0e-2F);
  EXPECT_GT(std::fabs(k1 * (s(16, 16) - s(16, 15)) - k2 * (s(16, 17) - s(16, 16))), 1.0e-3F);
}

// A sub-step that leaves a non-finite temperature or stream function stops the interval and
// returns its number; the samples recorded up to it are counted.
TEST(AdvanceInterval, StopsAtFirstSubstepWithNonFiniteValue) {
  struct Case {
    const char* name;
    void (*spoil)(ModelState&);
    std::int32_t expected_substep;
  };
  const Case cases[] = {
      {"zero heat capacity", [](ModelState& m) { m.capacity_b(9, 9) = 0.0F; }, 1},
      {"zero viscosity breaks the flow solve of sub-step 3",
       [](ModelState& m) { m.viscosity = 0.0F; }, 3},
      {"non-finite stream function brought in",
       [](ModelState& m) { m.stream_function(1, 1) = std::numeric_limits<float>::infinity(); }, 1},
  };
  for (const Case& c : cases) {
    auto m = convecting_model();
    m->substep_count = 10;
    start_survey(*m, {{9, 9}}, 11);
    c.spoil(*m);

    EXPECT_EQ(advance_interval_of(*m), c.expected_substep) << c.name;
    EXPECT_EQ(m->sample_count, 1 + c.expected_substep) << c.name;
  }
}

}  // namespace
}  // namespace kaldor
