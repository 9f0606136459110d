// The interval time integration: the column solve, the boundary values, the schedule of the
// flow solves, the survey samples, the stop on a non-finite value, and the whole schedule of
// a run against the plain version in reference/.
#include "solver/coupled_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include "reference/plain_solver.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

using test::advance_substeps_of;
using test::convecting_model;
using test::layered_model;
using test::solve_flow_of;
using test::start_survey;

// One sub-step of uniform rock (a = K / H = 0.005) without flow, in a section 30 km by
// 30 km (dx = dz = 1 km), with a fixed base of 900 degrees (a raised zone) and a sub-step of
// 1e12 s. When every column starts alike, each column's implicit system reads
//   -a/dz^2 T(k-1) + (2a (1/dz^2 + 1/dx^2) + 1/dt) T(k) - a/dz^2 T(k+1) = (2a/dx^2 + 1/dt) T0(k)
// and with a/dz^2 = 5e-13 and 2a/dx^2 = 1/dt = 1e-12 it takes T0(k) = (k - 1)^2 - 1/2 to
// T(k) = (k - 1)^2: the second difference 2 of the square costs exactly half a degree.
TEST(AdvanceInterval, OneSubstepSolvesEachColumnsImplicitSystem) {
  auto m = layered_model(30.0F, 30.0F, 900.0F, {{1, 0.005F, 1.0F, 1.0F}});
  m->anomaly.anomaly_kind = AnomalyKind::raised_zone;
  m->run.substep_count = 1;
  m->run.time_step = 1.0e12F;
  const auto square = [](std::int32_t j) { return static_cast<float>((j - 1) * (j - 1)); };
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) m->fields.temperature(i, j) = square(j) - 0.5F;
  }

  EXPECT_EQ(advance_substeps_of(*m), 0);

  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    for (std::int32_t j = 2; j <= GRID_NODES; ++j) {
      ASSERT_NEAR(m->fields.temperature(i, j), square(j), 1.0e-3F) << "(" << i << ", " << j << ")";
    }
  }
  EXPECT_EQ(m->fields.temperature(16, 1), 0.0F);
  EXPECT_EQ(m->fields.temperature(16, 31), 900.0F);
}

// One uniform layer, no flow, no anomaly: the linear profile 0 .. base_temperature is steady.
TEST(AdvanceInterval, UniformConductionKeepsLinearProfile) {
  auto m = layered_model(10.0F, 30.0F, 300.0F, {{1, 0.006F, 0.8F, 1.0F}});
  m->anomaly.anomaly_kind = AnomalyKind::none;
  m->run.substep_count = 50;
  const Field start = m->fields.temperature;

  EXPECT_EQ(advance_substeps_of(*m), 0);

  const float step = m->section.base_temperature / 30.0F;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      ASSERT_NEAR(m->fields.temperature(i, j), start(i, j), 1.0e-3F)
          << "(" << i << ", " << j << ")";
    }
  }
  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_EQ(m->fields.temperature(i, 1), 0.0F);
    EXPECT_NEAR(m->fields.temperature(i, 31) - m->fields.temperature(i, 30), step, 1.0e-4F);
  }
  for (std::size_t n = 0; n < (std::size_t{GRID_NODES} * GRID_NODES); ++n) {
    ASSERT_EQ(m->fields.stream_function.data()[n], 0.0F);
  }
}

// A raised zone fixes the base of every interior column at base_temperature; the edge
// columns follow by extrapolation, and the surface of the interior is held at 0.
TEST(AdvanceInterval, RaisedZoneFixesBaseRowAndEdgesExtrapolate) {
  auto m = convecting_model();
  m->anomaly.anomaly_kind = AnomalyKind::raised_zone;
  m->run.substep_count = 7;
  m->fields.temperature(1, 1) = 12.5F;  // the edge columns' surface nodes are never touched

  EXPECT_EQ(advance_substeps_of(*m), 0);

  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_EQ(m->fields.temperature(i, 31), m->section.base_temperature) << "column " << i;
    EXPECT_EQ(m->fields.temperature(i, 1), 0.0F) << "column " << i;
  }
  for (std::int32_t j = 2; j <= 31; ++j) {
    EXPECT_EQ(m->fields.temperature(1, j),
              m->fields.temperature(2, j) * 2.0F - m->fields.temperature(3, j));
    EXPECT_EQ(m->fields.temperature(31, j),
              m->fields.temperature(30, j) * 2.0F - m->fields.temperature(29, j));
  }
  EXPECT_EQ(m->fields.temperature(1, 1), 12.5F);
}

TEST(AdvanceInterval, IntervalOfTwentySubstepsFillsSamplesTwoToTwentyOne) {
  auto m = convecting_model();
  m->run.substep_count = 20;
  start_survey(*m, {{16, 14}, {4, 28}}, 25);
  constexpr float UNTOUCHED = -999.0F;
  for (std::int32_t s = 2; s <= 25; ++s) {
    m->survey.survey_record(1, s) = UNTOUCHED;
    m->survey.survey_record(2, s) = UNTOUCHED;
  }
  const float first_sample = m->survey.survey_record(1, 1);

  EXPECT_EQ(advance_substeps_of(*m), 0);

  EXPECT_EQ(m->survey.sample_count, 21);
  EXPECT_EQ(m->survey.survey_record(1, 1), first_sample);
  for (std::int32_t s = 2; s <= 21; ++s) {
    EXPECT_NE(m->survey.survey_record(1, s), UNTOUCHED) << "sample " << s;
    EXPECT_NE(m->survey.survey_record(2, s), UNTOUCHED) << "sample " << s;
  }
  EXPECT_NE(m->survey.survey_record(1, 2), m->survey.survey_record(1, 21))
      << "the body cools as it goes";
  EXPECT_EQ(m->survey.survey_record(1, 21), m->fields.temperature(16, 14));
  EXPECT_EQ(m->survey.survey_record(2, 21), m->fields.temperature(4, 28));
  EXPECT_EQ(m->survey.survey_record(1, 22), UNTOUCHED);

  // Without history nothing is recorded or counted.
  m->survey.record_history = false;
  EXPECT_EQ(advance_substeps_of(*m), 0);
  EXPECT_EQ(m->survey.sample_count, 21);
  EXPECT_EQ(m->survey.survey_record(1, 22), UNTOUCHED);
}

// The sub-steps solve the flow on every third one of a permeable section; the interval adds
// the solve at its end, which counts even when the section is impermeable.
TEST(AdvanceInterval, FlowIsSolvedOnEveryThirdSubstepOfAPermeableSectionAndAtTheEnd) {
  struct Case {
    std::int32_t substeps;
    float permeability;
    std::int64_t solves;  // by the sub-steps
  };
  for (const Case& c :
       {Case{0, 3.0e-11F, 0}, Case{1, 3.0e-11F, 0}, Case{2, 3.0e-11F, 0}, Case{3, 3.0e-11F, 1},
        Case{8, 3.0e-11F, 2}, Case{9, 3.0e-11F, 3}, Case{9, 0.0F, 0}}) {
    auto m = convecting_model();
    m->section.permeability = c.permeability;
    m->run.substep_count = c.substeps;
    auto whole = std::make_unique<ModelState>(*m);
    CoupledSolver substeps_only;
    CoupledSolver interval;

    EXPECT_EQ(substeps_only.advance_substeps(*m), 0);
    EXPECT_EQ(substeps_only.flow_solves(), c.solves)
        << c.substeps << " sub-steps, permeability " << c.permeability;
    EXPECT_EQ(interval.advance_interval(*whole).broken_substep, 0);
    EXPECT_EQ(interval.flow_solves(), c.solves + 1)
        << c.substeps << " sub-steps, permeability " << c.permeability;
  }
}

// An impermeable section keeps its stream function bit for bit, yet a stream function left
// from earlier still carries heat.
TEST(AdvanceInterval, ImpermeableSectionUsesUnchangedStreamFunction) {
  auto still = convecting_model();
  solve_flow_of(*still);
  still->section.permeability = 0.0F;
  auto moving = std::make_unique<ModelState>(*still);
  still->fields.stream_function.fill(0.0F);
  const Field flow = moving->fields.stream_function;

  EXPECT_EQ(advance_substeps_of(*still), 0);
  EXPECT_EQ(advance_substeps_of(*moving), 0);

  EXPECT_EQ(std::memcmp(moving->fields.stream_function.data(), flow.data(), sizeof(float) * 961),
            0);
  EXPECT_NE(moving->fields.temperature(16, 10), still->fields.temperature(16, 10));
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
  m->anomaly.anomaly_kind = AnomalyKind::raised_zone;
  m->run.substep_count = 200;
  m->run.time_step = 1.0e15F;
  auto standard = std::make_unique<ModelState>(*m);
  standard->properties.interface_rows.fill(0);
  ASSERT_EQ(m->properties.interface_rows(16, 1), 16);

  EXPECT_EQ(advance_substeps_of(*m), 0);
  EXPECT_EQ(advance_substeps_of(*standard), 0);

  // Steady state: 15 g1 + 15 g2 = base_temperature with k1 g1 = k2 g2.
  const float g2 = m->section.base_temperature / 15.0F / (k2 / k1 + 1.0F);
  const float g1 = g2 * k2 / k1;
  for (std::int32_t j = 1; j <= 31; ++j) {
    const float expected =
        j <= 16 ? static_cast<float>(j - 1) * g1 : 15.0F * g1 + static_cast<float>(j - 16) * g2;
    EXPECT_NEAR(m->fields.temperature(16, j), expected, 1.0e-2F) << "row " << j;
  }
  const Field& t = m->fields.temperature;
  EXPECT_NEAR(k1 * (t(16, 16) - t(16, 15)), k2 * (t(16, 17) - t(16, 16)), 1.0e-5F);

  const Field& s = standard->fields.temperature;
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
      {"zero heat capacity", [](ModelState& m) { m.properties.capacity_b(9, 9) = 0.0F; }, 1},
      {"zero viscosity breaks the flow solve of sub-step 3",
       [](ModelState& m) { m.fluid.viscosity = 0.0F; }, 3},
      {"non-finite stream function brought in",
       [](ModelState& m) {
         m.fields.stream_function(1, 1) = std::numeric_limits<float>::infinity();
       },
       1},
  };
  for (const Case& c : cases) {
    auto m = convecting_model();
    m->run.substep_count = 10;
    start_survey(*m, {{9, 9}}, 11);
    c.spoil(*m);

    EXPECT_EQ(advance_substeps_of(*m), c.expected_substep) << c.name;
    EXPECT_EQ(m->survey.sample_count, 1 + c.expected_substep) << c.name;
  }
}

bool same_bits(const Field& a, const Field& b) {
  return std::memcmp(a.data(), b.data(), sizeof(float) * (std::size_t{GRID_NODES} * GRID_NODES)) ==
         0;
}

std::int32_t plain_flow_solve(ModelState& m) {
  return reference::solve_flow(m.fields.stream_function, m.fields.temperature,
                               m.section.permeability, m.fluid.viscosity, m.section.dx,
                               m.section.dz, m.section.open_top);
}

// One solver through a whole run, the start and two intervals of 40 sub-steps (the last flow
// solve of the sub-steps at 39, then one more sub-step before the solve at the end), against
// the plain version's run, bit for bit: the solver keeps its iterate from solve to solve
// within an interval and takes the stream function afresh at each call.
TEST(CoupledSolver, WholeRunMatchesThePlainScheduleBitForBit) {
  for (const bool open_top : {false, true}) {
    auto fast = convecting_model();
    fast->section.open_top = open_top;
    fast->run.substep_count = 40;
    auto plain = std::make_unique<ModelState>(*fast);
    CoupledSolver solver;

    EXPECT_EQ(solver.start(*fast), plain_flow_solve(*plain));
    for (std::int32_t interval = 1; interval <= 2; ++interval) {
      const IntervalReport report = solver.advance_interval(*fast);
      reference::advance_interval(*plain);
      const std::int32_t plain_sweeps = plain_flow_solve(*plain);
      EXPECT_EQ(report.broken_substep, 0);
      EXPECT_TRUE(report.end_solve_finite);
      EXPECT_EQ(report.end_sweeps, plain_sweeps) << "interval " << interval;
      ASSERT_TRUE(same_bits(fast->fields.temperature, plain->fields.temperature))
          << "open_top " << open_top << ", interval " << interval;
      ASSERT_TRUE(same_bits(fast->fields.stream_function, plain->fields.stream_function))
          << "open_top " << open_top << ", interval " << interval;
    }
    EXPECT_EQ(solver.flow_solves(), 1 + 2 * (13 + 1));
  }
}

// A stream function the caller writes between calls is the one the next call starts from, not
// the iterate the solver kept from its last solve.
TEST(CoupledSolver, StreamFunctionWrittenBetweenCallsIsTakenAfresh) {
  auto m = convecting_model();
  m->run.substep_count = 6;
  CoupledSolver used;
  used.start(*m);
  ASSERT_EQ(used.advance_interval(*m).broken_substep, 0);
  m->fields.stream_function.fill(0.0F);
  auto fresh_model = std::make_unique<ModelState>(*m);
  CoupledSolver fresh;

  EXPECT_EQ(used.advance_interval(*m).end_sweeps, fresh.advance_interval(*fresh_model).end_sweeps);
  EXPECT_TRUE(same_bits(m->fields.temperature, fresh_model->fields.temperature));
  EXPECT_TRUE(same_bits(m->fields.stream_function, fresh_model->fields.stream_function));

  m->fields.stream_function.fill(0.0F);
  fresh_model->fields.stream_function.fill(0.0F);
  EXPECT_EQ(used.start(*m), fresh.start(*fresh_model));
  EXPECT_TRUE(same_bits(m->fields.stream_function, fresh_model->fields.stream_function));
}

// The report names where an interval broke down: a sub-step (no solve at the end follows), or
// the flow solve at its end.
TEST(CoupledSolver, ReportsABrokenSubstepOrABrokenEndSolve) {
  auto substep = convecting_model();
  substep->run.substep_count = 2;
  substep->properties.capacity_b(9, 9) = 0.0F;
  CoupledSolver first;
  const IntervalReport broken = first.advance_interval(*substep);
  EXPECT_EQ(broken.broken_substep, 1);
  EXPECT_EQ(first.flow_solves(), 0) << "no flow solve after a broken sub-step";

  // Two sub-steps solve no flow of their own; without viscosity the solve at the end breaks.
  auto end = convecting_model();
  end->run.substep_count = 2;
  end->fluid.viscosity = 0.0F;
  CoupledSolver second;
  const IntervalReport end_broken = second.advance_interval(*end);
  EXPECT_EQ(end_broken.broken_substep, 0);
  EXPECT_FALSE(end_broken.end_solve_finite);
  EXPECT_EQ(second.flow_solves(), 1);
}

}  // namespace
}  // namespace kaldor
