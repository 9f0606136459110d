// The two numbers that say when a run leaves the solver's accurate range, and their notes:
// the slowdown of transients by long sub-steps, and the cell Peclet number of a flow, each
// against a hand-worked value, and the notes' thresholds and contents.
#include "model/run_warnings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace kaldor {
namespace {

// A section 10 km deep and 30 km wide (dx 1 km, dz 1/3 km) of one rock: conductivity 0.005,
// heat capacity 0.22 x 2.6.
struct Rock {
  Section section;
  NodeProperties properties;
  Rock() {
    section.section_depth = 1.0e6F;
    section.section_width = 3.0e6F;
    section.set_spacings();
    properties.conductivity.fill(0.005F);
    properties.capacity_a.fill(0.22F);
    properties.capacity_b.fill(2.6F);
  }
};

// kappa = 0.005 / 0.572 cm2/s; a 5000-year sub-step (1.578e11 s) over dx^2 = 1e10 cm2 gives
// 1 + 2 x 0.0087413 x 1.578e11 / 1e10 = 3.7587.
TEST(SubstepSlowdown, IsOnePlusTwiceKappaDtOverDxSquaredOfTheFastestNode) {
  Rock rock;
  const float dt = 5000.0F * 31560000.0F;
  const double kappa = 0.005 / (0.22 * 2.6);
  EXPECT_NEAR(substep_slowdown(rock.properties, rock.section, dt), 1.0 + 2.0 * kappa * dt / 1e10,
              1e-5);

  // A node twice as conductive sets the factor; one on the edge, where the solver writes
  // no equation, and one without heat capacity do not.
  rock.properties.conductivity(16, 16) = 0.010F;
  rock.properties.conductivity(1, 16) = 0.050F;
  rock.properties.capacity_a(20, 20) = 0.0F;
  EXPECT_NEAR(substep_slowdown(rock.properties, rock.section, dt), 1.0 + 4.0 * kappa * dt / 1e10,
              1e-5);
}

TEST(SubstepNote, OnlyAboveTheLimitAndNamesFactorStepAndCure) {
  RunControl run;
  run.substep_count = 50;
  run.time_step = 5000.0F * 31560000.0F;
  EXPECT_FALSE(substep_note(1.1F, run).has_value());
  EXPECT_FALSE(substep_note(1.0F, run).has_value());

  // The factor less one grows with the step: 50 sub-steps at 3.48 need 50 x 2.48 / 0.1.
  const std::optional<std::string> note = substep_note(3.48F, run);
  ASSERT_TRUE(note.has_value());
  EXPECT_NE(note->find("sub-steps of 5000 years"), std::string::npos) << *note;
  EXPECT_NE(note->find("factor of up to 3.48"), std::string::npos) << *note;
  EXPECT_NE(note->find("steady states are not affected"), std::string::npos) << *note;
  EXPECT_NE(note->find("1240 or more sub-steps per interval"), std::string::npos) << *note;
}

// Stream functions with one known velocity everywhere: psi = c z (z depth) moves the fluid
// across at c cm/s, psi = c x moves it downwards at c cm/s. The Peclet number is
// F u dx / K across and F w dz / K downwards; dx is three times dz here.
TEST(CellPeclet, UsesTheSpacingOfTheDirectionAndTheNodesConductivity) {
  Rock rock;
  Fluid fluid;
  fluid.fluid_capacity_a = 1.0F;
  fluid.fluid_capacity_b = 0.8F;
  struct Case {
    const char* name;
    bool across;     // psi grows with depth (flow across) or with x (flow downwards)
    double spacing;  // cm
  };
  const Case cases[] = {{"flow across", true, 1.0e5}, {"flow downwards", false, 1.0e5 / 3.0}};
  const double c = 1.0e-6;  // cm/s
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Field psi;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        psi(i, j) = static_cast<float>(k.across ? -c * rock.section.row_depth(j)
                                                : c * static_cast<double>(i - 1) * rock.section.dx);
      }
    }
    const double expected = 0.8 * c * k.spacing / 0.005;
    EXPECT_NEAR(cell_peclet_number(psi, rock.section, fluid, rock.properties.conductivity),
                expected, 1e-4 * expected);
    // A less conductive node where the fluid moves as fast raises it; edge nodes, where no
    // heat is carried, do not count.
    Field conductivity = rock.properties.conductivity;
    conductivity(10, 12) = 0.0025F;
    conductivity(1, 12) = 0.0001F;
    EXPECT_NEAR(cell_peclet_number(psi, rock.section, fluid, conductivity), 2.0 * expected,
                2e-4 * expected);
  }
  // No flow, no Peclet number.
  EXPECT_EQ(cell_peclet_number(Field{}, rock.section, fluid, rock.properties.conductivity), 0.0F);
}

TEST(PecletNote, OnlyAboveTenAndNamesIntervalNumberAndCure) {
  EXPECT_FALSE(peclet_note(3, 10.0F).has_value());
  EXPECT_FALSE(peclet_note(3, 0.0F).has_value());
  const std::optional<std::string> note = peclet_note(7, 14.25F);
  ASSERT_TRUE(note.has_value());
  EXPECT_NE(note->find("after interval 7 is 14.2"), std::string::npos) << *note;
  EXPECT_NE(note->find("above 10"), std::string::npos) << *note;
  EXPECT_NE(note->find("smaller permeability"), std::string::npos) << *note;
  EXPECT_NE(note->find("more sub-steps do not"), std::string::npos) << *note;
}

}  // namespace
}  // namespace kaldor
