// The model options against the physics they are there for: the conserving contact rule
// keeps a straight temperature profile straight across a vertical contact (the classic rule
// drives heat along the contact's step in K T / H), and insulated sides give a lateral mode
// the decay of a box that loses no heat through its sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "solver_fixtures.h"

namespace kaldor {
namespace {

using test::advance_substeps_of;
using test::layered_model;

constexpr double PI = 3.14159265358979323846;

double largest_change(const Field& a, const Field& b) {
  double largest = 0.0;
  for (std::size_t n = 0; n < (std::size_t{GRID_NODES} * GRID_NODES); ++n) {
    largest = std::fmax(largest, std::fabs(static_cast<double>(a.data()[n]) - b.data()[n]));
  }
  return largest;
}

struct ContactCase {
  const char* name;
  float conductivity_factor;
  float capacity_factor;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
  *os << c.name;
}

class VerticalContact : public ::testing::TestWithParam<ContactCase> {};

// A 10 km square whose right half, top to bottom, is other rock, holding the straight
// profile 0 C at the surface to 300 C at the base (the base keeps its gradient). Each column
// carries the same gradient and no heat needs to cross the contact: it is a steady state,
// and the conserving rule keeps it to rounding. The classic rule moves heat by the
// neighbours' K / H and drifts by degrees within 30,000 years.
TEST_P(VerticalContact, AStraightProfileStaysUnderTheConservingRuleOnly) {
  const ContactCase& c = GetParam();
  auto classic = layered_model(10.0F, 10.0F, 300.0F, {{1, 0.005F, 1.0F, 1.0F}});
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 16; i <= GRID_NODES; ++i) {
      classic->properties.conductivity(i, j) *= c.conductivity_factor;
      classic->properties.capacity_b(i, j) *= c.capacity_factor;
    }
  }
  test::find_interfaces(classic->properties);
  classic->run.substep_count = 100;
  const Field initial = classic->fields.temperature;
  for (const SideRule sides : {SideRule::classic, SideRule::insulated}) {
    auto conserving = std::make_unique<ModelState>(*classic);
    conserving->options.contact = ContactRule::conserving;
    conserving->options.sides = sides;
    ASSERT_EQ(advance_substeps_of(*conserving), 0);
    EXPECT_LT(largest_change(conserving->fields.temperature, initial), 1.0e-3)
        << (sides == SideRule::insulated ? "insulated sides" : "classic sides");
  }
  ASSERT_EQ(advance_substeps_of(*classic), 0);
  EXPECT_GT(largest_change(classic->fields.temperature, initial), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Contrasts, VerticalContact,
                         ::testing::Values(ContactCase{"twice_as_conductive", 2.0F, 1.0F},
                                           ContactCase{"larger_heat_capacity", 1.0F, 1.3F},
                                           ContactCase{"both", 1.5F, 1.3F}),
                         [](const ::testing::TestParamInfo<ContactCase>& info) {
                           return info.param.name;
                         });

// Uniform rock, 10 km square, no flow; on the straight profile a disturbance
// A cos(pi x / W) sin(pi z / 2D): 0 at the surface, no gradient at the base (which keeps the
// profile's gradient) and none at either side. With insulated sides it is a mode of the box
// and decays as exp(-kappa ((pi/W)^2 + (pi/2D)^2) t); sub-steps of 32 years keep the
// sub-step's lag below 1 %, and 31 nodes resolve the mode to about 0.1 %.
TEST(InsulatedSides, ALateralModeDecaysAsInABoxWithoutSideLosses) {
  const float conductivity = 0.005F;  // cal/(cm s C); heat capacity 1 cal/(cm3 C)
  auto m = layered_model(10.0F, 10.0F, 300.0F, {{1, conductivity, 1.0F, 1.0F}});
  m->anomaly.anomaly_kind = AnomalyKind::none;
  m->options.sides = SideRule::insulated;
  const double amplitude = 50.0;
  const double width = m->section.section_width;
  const double depth = m->section.section_depth;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      const double x = (i - 1) * static_cast<double>(m->section.dx);
      const double z = (j - 1) * static_cast<double>(m->section.dz);
      m->fields.temperature(i, j) += static_cast<float>(amplitude * std::cos(PI * x / width) *
                                                        std::sin(PI * z / (2.0 * depth)));
    }
  }
  m->run.time_step = 1.0e9F;
  m->run.substep_count = 8000;
  // The straight profile run alike, so that the rounding of 8000 sub-steps cancels.
  auto undisturbed = layered_model(10.0F, 10.0F, 300.0F, {{1, conductivity, 1.0F, 1.0F}});
  undisturbed->options = m->options;
  undisturbed->run = m->run;
  ASSERT_EQ(advance_substeps_of(*m), 0);
  ASSERT_EQ(advance_substeps_of(*undisturbed), 0);
  const Field& straight = undisturbed->fields.temperature;
  const double t = 8000.0 * 1.0e9;
  const double rate = conductivity * (PI * PI / (width * width) + PI * PI / (4.0 * depth * depth));
  const double expected = amplitude * std::exp(-rate * t);
  // The disturbance at the base of both sides (+, -) and of the middle column (0, up to the
  // single-precision rounding of 8000 sub-steps on a 300-degree profile, about 0.1 C).
  EXPECT_NEAR(m->fields.temperature(1, 31) - straight(1, 31), expected, 0.01 * expected);
  EXPECT_NEAR(m->fields.temperature(31, 31) - straight(31, 31), -expected, 0.01 * expected);
  EXPECT_NEAR(m->fields.temperature(16, 31) - straight(16, 31), 0.0, 0.01 * expected);
}

}  // namespace
}  // namespace kaldor
