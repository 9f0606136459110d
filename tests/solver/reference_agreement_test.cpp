// The library's flow solve and interval integration against the plain version in
// reference/plain_solver.h, compared bit for bit on convecting models over many sub-steps. This
// guards every rearrangement made for speed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "reference/plain_solver.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

using test::advance_substeps_of;
using test::convecting_model;
using test::solve_flow_of;
using test::start_survey;

bool same_bits(const Field& a, const Field& b) {
  return std::memcmp(a.data(), b.data(), sizeof(float) * (std::size_t{GRID_NODES} * GRID_NODES)) ==
         0;
}

// Largest absolute value over every node; std::fmax returns its other argument when one is NaN, so
// NaN nodes never raise the result.
float largest_magnitude(const Field& f) {
  float largest = 0.0F;
  for (std::size_t n = 0; n < (std::size_t{GRID_NODES} * GRID_NODES); ++n) {
    largest = std::fmax(largest, std::fabs(f.data()[n]));
  }
  return largest;
}

struct AgreementCase {
  const char* name;
  bool open_top;
  AnomalyKind anomaly_kind;
  float fluid_capacity_b;
  // Value-initialized, so the four cases of the first suite run with the default options.
  ModelOptions options{};
};

// Lets googletest show a failing case by its name instead of its bytes.
void PrintTo(const AgreementCase& c, std::ostream* os) {
  *os << c.name;
}

class ReferenceAgreement : public ::testing::TestWithParam<AgreementCase> {};

// Two intervals of 150 sub-steps each, with the driver's flow solves around them.
TEST_P(ReferenceAgreement, RunMatchesBitForBit) {
  const AgreementCase& c = GetParam();
  auto fast = convecting_model();
  fast->section.open_top = c.open_top;
  fast->anomaly.anomaly_kind = c.anomaly_kind;
  fast->fluid.fluid_capacity_b = c.fluid_capacity_b;
  fast->options = c.options;
  fast->run.substep_count = 150;
  // Room for 1 + 2 x 150 = 301 samples: the first sample, written here, plus 150 for each of the
  // two intervals.
  start_survey(*fast, {{16, 14}, {10, 20}, {1, 31}, {30, 2}}, 1 + 2 * 150);
  // The copy is made after start_survey, so both states begin with the same fields, survey points
  // and first sample.
  auto plain = std::make_unique<ModelState>(*fast);

  // The first flow solve runs before any sub-step, and both the sweep counts and the stream
  // function bits must match.
  std::int32_t fast_sweeps = solve_flow_of(*fast);
  std::int32_t plain_sweeps = reference::solve_flow(
      plain->fields.stream_function, plain->fields.temperature, plain->section.permeability,
      plain->fluid.viscosity, plain->section.dx, plain->section.dz, plain->section.open_top);
  EXPECT_EQ(fast_sweeps, plain_sweeps);
  // Fewer sweeps would leave the sweep loop of the solve barely exercised.
  EXPECT_GT(fast_sweeps, 20) << "the initial flow should take real work to converge";
  ASSERT_TRUE(same_bits(fast->fields.stream_function, plain->fields.stream_function));

  // Each interval runs the sub-steps first and then a separate flow solve. Both fields are checked
  // after the sub-steps and the stream function again after the solve, so a mismatch is traced to
  // the step that made it.
  for (std::int32_t interval = 1; interval <= 2; ++interval) {
    EXPECT_EQ(advance_substeps_of(*fast), 0);
    reference::advance_interval(*plain);
    ASSERT_TRUE(same_bits(fast->fields.temperature, plain->fields.temperature))
        << "interval " << interval;
    ASSERT_TRUE(same_bits(fast->fields.stream_function, plain->fields.stream_function))
        << "interval " << interval;
    fast_sweeps = solve_flow_of(*fast);
    plain_sweeps = reference::solve_flow(
        plain->fields.stream_function, plain->fields.temperature, plain->section.permeability,
        plain->fluid.viscosity, plain->section.dx, plain->section.dz, plain->section.open_top);
    EXPECT_EQ(fast_sweeps, plain_sweeps);
    ASSERT_TRUE(same_bits(fast->fields.stream_function, plain->fields.stream_function));
  }

  // Survey records are compared as raw bytes for samples 1..sample_count, so a difference in sign
  // of zero or in rounding fails.
  EXPECT_EQ(fast->survey.sample_count, plain->survey.sample_count);
  for (std::int32_t s = 1; s <= fast->survey.sample_count; ++s) {
    for (std::int32_t p = 1; p <= fast->survey.survey_count; ++p) {
      const float a = fast->survey.survey_record(p, s);
      const float b = plain->survey.survey_record(p, s);
      ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "point " << p << " sample " << s;
    }
  }

  // The comparison only means something if the fluid really moved heat around.
  EXPECT_GT(largest_magnitude(fast->fields.stream_function), 1.0e-3F);
  // Bitwise agreement alone would also pass if both versions blew up the same way into infinities
  // or NaNs.
  for (std::size_t n = 0; n < (std::size_t{GRID_NODES} * GRID_NODES); ++n) {
    ASSERT_TRUE(std::isfinite(fast->fields.temperature.data()[n]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ConvectingModels, ReferenceAgreement,
    ::testing::Values(AgreementCase{"closed_top_body", false, AnomalyKind::body, 0.95F},
                      AgreementCase{"open_top_body", true, AnomalyKind::body, 0.95F},
                      AgreementCase{"open_top_fixed_base", true, AnomalyKind::raised_zone, 1.0F},
                      AgreementCase{"closed_top_fixed_base_strong_transport", false,
                                    AnomalyKind::raised_zone, 3.0F}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

// The options' sub-step, on the same layered model with a body of other rock: contacts across
// columns and interface rows in and beside the body, the sides' columns solved.
constexpr ModelOptions CONSERVING{ContactRule::conserving, SideRule::classic,
                                  HeatFlowRule::classic};
// Changes only the side rule from classic.
constexpr ModelOptions INSULATED{ContactRule::classic, SideRule::insulated, HeatFlowRule::classic};
// Moves all three rules away from classic at once.
constexpr ModelOptions BOTH{ContactRule::conserving, SideRule::insulated,
                            HeatFlowRule::contact_aware};
// Repeats the body and strong-transport setups under those option sets, so the option-specific
// code is held to the plain version as well.
INSTANTIATE_TEST_SUITE_P(
    ModelOptions, ReferenceAgreement,
    ::testing::Values(
        AgreementCase{"conserving_closed_top_body", false, AnomalyKind::body, 0.95F, CONSERVING},
        AgreementCase{"insulated_open_top_body", true, AnomalyKind::body, 0.95F, INSULATED},
        AgreementCase{"both_closed_top_body", false, AnomalyKind::body, 0.95F, BOTH},
        AgreementCase{"both_fixed_base_strong_transport", false, AnomalyKind::raised_zone, 3.0F,
                      BOTH}),
    [](const ::testing::TestParamInfo<AgreementCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kaldor
