// The solver against the physics it stands for: steady conduction through layers under a
// fixed base temperature and a fixed base heat flow, the decay of a temperature disturbance
// by conduction, and the buoyant flow of Darcy's law. These are the fast cases of
// scripts/validate.sh, held to tolerances that follow from the arithmetic, so that the
// physics cannot drift unnoticed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "solver_fixtures.h"

namespace kaldor {
namespace {

using test::advance_substeps_of;
using test::layered_model;
using test::solve_flow_of;

constexpr double PI = 3.14159265358979323846;

// Heat flow through the surface of column i, HFU, by the heat-flow plot's formula: the
// third-order one-sided difference of the three rows below the surface (at 0 C).
double surface_heat_flow(const ModelState& m, std::int32_t i) {
  const Field& t = m.fields.temperature;
  return 1.0e6 * m.properties.conductivity(i, 1) *
         (18.0 * t(i, 2) - 9.0 * t(i, 3) + 2.0 * t(i, 4)) / 6.0 / m.section.dz;
}

// Three layers 10 km deep, their boundaries at 2 km and 5 km (rows 7 and 16), the base held
// at 500 C (a raised zone keeps the base fixed), no flow. At the steady state every column
// carries base_temperature / sum(thickness / conductivity). The interface rows make this
// exact in exact arithmetic, and the heat-flow formula is exact for the straight profile of
// the top layer (six rows thick); what is left is single-precision rounding of a 500-degree
// profile, a few 1e-5 degrees per node against 31 degrees per row in the top layer: 1e-4 of
// the heat flow is ample and still far below what any wrong conductivity would give.
TEST(PhysicsBenchmarks, SteadyLayeredConductionCarriesTheAnalyticHeatFlow) {
  const float k1 = 0.003F;
  const float k2 = 0.006F;
  const float k3 = 0.008F;
  auto m = layered_model(10.0F, 10.0F, 500.0F,
                         {{1, k1, 0.22F, 2.6F}, {7, k2, 0.22F, 2.65F}, {16, k3, 0.2F, 2.7F}});
  m->anomaly.anomaly_kind = AnomalyKind::raised_zone;
  m->run.substep_count = 1000;
  m->run.time_step = 1.0e14F;
  for (std::int32_t interval = 0; interval < 6; ++interval) {
    ASSERT_EQ(advance_substeps_of(*m), 0);
  }

  const double resistance = 2.0e5 / k1 + 3.0e5 / k2 + 5.0e5 / k3;  // cm over cal/(cm s C)
  const double expected = 1.0e6 * 500.0 / resistance;              // HFU
  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_NEAR(surface_heat_flow(*m, i), expected, 1.0e-4 * expected) << "column " << i;
  }
  // The temperature at the two layer boundaries follows from the same heat flow.
  const double q = 500.0 / resistance;
  EXPECT_NEAR(m->fields.temperature(16, 7), q * 2.0e5 / k1, 1.0e-2);
  EXPECT_NEAR(m->fields.temperature(16, 16), q * (2.0e5 / k1 + 3.0e5 / k2), 1.0e-2);
}

// The same three layers in a section 5 km deep (boundaries at 1 and 2.5 km: rows 7 and 16)
// and 150 km wide, with no anomaly: the base row is kept base_temperature / 30 warmer than
// the row above, a fixed heat flow K3 x 250 C / 5 km into the base. At the steady state
// every column gives that heat flow back at the surface, and the base warms to it times
// sum(thickness / conductivity). The section is wide so that the long sub-steps that reach
// the steady state (18,000 years) slow nothing through the neighbours across; with them the
// steady state is reached within 2e-5 of the heat flow (the last bits of 358-degree
// temperatures); 1e-4 is the tolerance.
TEST(PhysicsBenchmarks, SteadyLayersGiveBackAFixedBaseHeatFlowAtTheSurface) {
  const float k1 = 0.003F;
  const float k2 = 0.006F;
  const float k3 = 0.008F;
  auto m = layered_model(5.0F, 150.0F, 250.0F,
                         {{1, k1, 0.22F, 2.6F}, {7, k2, 0.22F, 2.65F}, {16, k3, 0.2F, 2.7F}});
  m->run.substep_count = 500;
  m->run.time_step = 18000.0F * 31560000.0F;
  ASSERT_EQ(advance_substeps_of(*m), 0);

  const double base_flow = k3 * 250.0 / 5.0e5;  // cal/(cm2 s)
  for (std::int32_t i = 2; i <= 30; ++i) {
    EXPECT_NEAR(surface_heat_flow(*m, i), 1.0e6 * base_flow, 1.0e-4 * 1.0e6 * base_flow)
        << "column " << i;
  }
  const double base = base_flow * (1.0e5 / k1 + 1.5e5 / k2 + 2.5e5 / k3);
  EXPECT_NEAR(m->fields.temperature(16, 31), base, 1.0e-4 * base);
}

// A sine disturbance A sin(pi z / D) of one layer held at 0 C top and base decays, in the
// equations, as exp(-kappa (pi / D)^2 t), kappa = K / H. KALDOR takes each column implicitly
// in depth (backward Euler with the difference eigenvalue
// lambda = 4 kappa / dz^2 sin^2(pi dz / 2D)), and its horizontal neighbours from the start of
// the sub-step, which for a change that is the same in every column costs a factor
// 1 + a, a = 2 kappa dt / dx^2, on the rate. So after n sub-steps the amplitude is exactly
//   A ((1 + a) / (1 + a + lambda dt))^n,
// up to single-precision rounding: a 20-degree value carries about 1e-6 degrees of rounding
// per operation, and 2000 sub-steps of a dozen operations drift it by a few 1e-3 degrees, so
// 1e-2 degrees (5e-4 of A); a rate wrong by half a percent would already be three times
// that. In a section so wide that a is negligible the amplitude also stays within 0.2% of A
// of the equations' own decay (the grid's and the time step's share). The narrow section
// shows the slowing the model description warns of.
TEST(PhysicsBenchmarks, SineDisturbanceDecaysAtTheDiffusionRate) {
  struct Case {
    const char* name;
    float width_km;
    bool matches_equations;  // a negligible: the continuous decay holds as well
  };
  const Case cases[] = {{"wide section", 3000.0F, true}, {"narrow section", 0.5F, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float k = 0.005F;
    const float cap_a = 0.22F;
    const float cap_b = 2.6F;
    auto m = layered_model(10.0F, c.width_km, 0.0F, {{1, k, cap_a, cap_b}});
    m->anomaly.anomaly_kind = AnomalyKind::raised_zone;
    const double depth = m->section.section_depth;
    const double amplitude = 20.0;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      const double z = m->section.row_depth(j);
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        m->fields.temperature(i, j) = static_cast<float>(amplitude * std::sin(PI * z / depth));
      }
    }
    const double kappa = static_cast<double>(k) / (static_cast<double>(cap_a) * cap_b);
    const double diffusion_time = depth * depth / kappa;
    m->run.substep_count = 2000;
    m->run.time_step = static_cast<float>(diffusion_time / 40000.0);
    ASSERT_EQ(advance_substeps_of(*m), 0);  // to a twentieth of the diffusion time

    const double dt = m->run.time_step;
    const double dz = m->section.dz;
    const double dx = m->section.dx;
    const double a = 2.0 * kappa * dt / (dx * dx);
    const double lambda = 4.0 * kappa / (dz * dz) * std::pow(std::sin(PI * dz / 2.0 / depth), 2);
    const double scheme = amplitude * std::pow((1.0 + a) / (1.0 + a + lambda * dt), 2000);
    const double equations = amplitude * std::exp(-kappa * PI * PI / depth / depth * 2000.0 * dt);
    const double mid = m->fields.temperature(16, 16);  // the disturbance at mid-depth
    EXPECT_NEAR(mid, scheme, 5.0e-4 * amplitude);
    if (c.matches_equations) {
      EXPECT_NEAR(mid, equations, 2.0e-3 * amplitude);
    } else {
      EXPECT_GT(a, 5.0);
      EXPECT_GT(mid - equations, 0.1 * amplitude);  // visibly slower than the equations
    }
  }
}

// A tall section, 60 km deep and 10 km wide, whose right half is 100 degrees warmer than its
// left half. Far from the top and the base the flow is vertical, and Darcy's law fixes the
// difference between the rising and the sinking velocity:
//   w_cool - w_warm = permeability g rho alpha dT / viscosity (w downwards),
// whatever the grid. The stream function's centred differences (those of the velocity
// plot) give it within the flow solve's tolerance, 1e-5 cm2/s on a stream function of
// about 2 cm2/s; the end effects die out as exp(-pi z / width), below 1e-4 at 30 km.
TEST(PhysicsBenchmarks, BuoyantFlowFollowsDarcysLaw) {
  auto m = layered_model(60.0F, 10.0F, 0.0F, {{1, 0.005F, 0.22F, 2.6F}});
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 16; i <= GRID_NODES; ++i) {
      m->fields.temperature(i, j) = 100.0F;
    }
  }
  m->section.permeability = 1.0e-10F;
  m->fluid.viscosity = 0.001F;
  // Each solve continues from the last, as in a run, until one converges at once.
  std::int32_t sweeps = 0;
  for (std::int32_t solve = 0; solve < 20; ++solve) {
    sweeps = solve_flow_of(*m);
    if (sweeps < 5) break;
  }
  ASSERT_LT(sweeps, 5);

  const Field& psi = m->fields.stream_function;
  const double dx = m->section.dx;
  auto w = [&](std::int32_t i) { return (psi(i + 1, 16) - psi(i - 1, 16)) / 2.0 / dx; };
  const double darcy = 1.0e-10 * 980.0 * 0.0008 * 100.0 / 0.001;  // cm/s
  EXPECT_NEAR(w(8) - w(24), darcy, 1.0e-3 * darcy);
  EXPECT_GT(w(8), 0.0);   // the cool side sinks
  EXPECT_LT(w(24), 0.0);  // the warm side rises
}

}  // namespace
}  // namespace kaldor
