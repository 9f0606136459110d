// The solver on grids other than the classic 31 x 31: the direct flow solve that serves them
// must satisfy the five-point equations the classic relaxation converges to (with FFTW's
// transform and with the table of sines alike), and the column-by-column heat step that
// serves them must be the classic sub-step itself when handed the classic options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "model/physical_constants.h"
#include "solver/column_heat_step.h"
#include "solver/direct_flow_solver.h"
#include "solver/flow_solver.h"
#include "solver/heat_step.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

constexpr double PI = 3.14159265358979323846;

// A temperature field with a lateral gradient everywhere, on a grid of nx x nz nodes.
Field tilted_temperature(std::int32_t nx, std::int32_t nz) {
  Field t(nx, nz);
  for (std::int32_t j = 1; j <= nz; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      const double x = static_cast<double>(i - 1) / (nx - 1);
      const double z = static_cast<double>(j - 1) / (nz - 1);
      t(i, j) =
          static_cast<float>(200.0 * z + 40.0 * std::cos(PI * x) * std::sin(PI * z) + 15.0 * x * x);
    }
  }
  return t;
}

Section box_section(std::int32_t nx, std::int32_t nz, bool open_top) {
  Section s;
  s.section_depth = 10.0F * 100000.0F;
  s.section_width = 20.0F * 100000.0F;
  s.nx = nx;
  s.nz = nz;
  s.set_spacings();
  s.permeability = 1.0e-11F;
  s.open_top = open_top;
  return s;
}

// The largest residual of the five-point equations the classic relaxation solves (the surface
// row by the open top's rule), relative to the larger of the largest source term and the
// largest diagonal term (the stored stream function's own rounding enters there).
double largest_residual(const Field& t, const Field& psi, const Section& s, const Fluid& fluid) {
  const double dx = s.dx;
  const double dz = s.dz;
  const double beta2 = (dx / dz) * (dx / dz);
  const double drive =
      static_cast<double>(s.permeability) * GRAVITY * BUOYANCY_COEFF / fluid.viscosity;
  double residual = 0.0;
  double scale = 0.0;
  for (std::int32_t j = s.open_top ? 1 : 2; j <= s.nz - 1; ++j) {
    for (std::int32_t i = 2; i <= s.nx - 1; ++i) {
      const double source =
          j == 1 ? 0.0
                 : -((t(i + 1, j) - static_cast<double>(t(i - 1, j))) / dx / 2.0 * drive) * dx * dx;
      const double up = j == 1 ? 0.0 : psi(i, j - 1);
      const double lhs = psi(i - 1, j) + static_cast<double>(psi(i + 1, j)) +
                         beta2 * (up + psi(i, j + 1)) - 2.0 * (1.0 + beta2) * psi(i, j);
      residual = std::max(residual, std::fabs(lhs - source));
      scale = std::max({scale, std::fabs(source), 2.0 * (1.0 + beta2) * std::fabs(psi(i, j))});
    }
  }
  return residual / scale;
}

TEST(DirectFlowSolve, SatisfiesTheFivePointEquationsOnAnyGrid) {
  Fluid fluid;
  fluid.viscosity = 0.001F;
  for (const auto& [nx, nz, open_top] : {std::tuple{11, 11, false}, std::tuple{41, 21, false},
                                        std::tuple{61, 121, true}, std::tuple{241, 31, true}}) {
    SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(nz) + (open_top ? " open" : ""));
    const Section s = box_section(nx, nz, open_top);
    Fields fields{tilted_temperature(nx, nz), Field(nx, nz)};
    DirectFlowSolver solver;
    EXPECT_EQ(solver.solve(fields, s, fluid), 1);
    EXPECT_LT(largest_residual(fields.temperature, fields.stream_function, s, fluid), 1.0e-5);
    // The table of sines (the browser's build) gives the same solution to rounding.
    Fields tabled{fields.temperature, Field(nx, nz)};
    DirectFlowSolver(SineTransform::Method::table).solve(tabled, s, fluid);
    for (std::size_t n = 0; n < fields.stream_function.count(); ++n) {
      ASSERT_NEAR(tabled.stream_function.data()[n], fields.stream_function.data()[n],
                  1.0e-5 * std::fabs(fields.stream_function.data()[n]) + 1.0e-12);
    }
    // The edges stay 0, the surface too unless the top is open.
    double interior = 0.0;
    for (std::int32_t j = 1; j <= nz; ++j) {
      for (std::int32_t i = 1; i <= nx; ++i) {
        const bool edge = i == 1 || i == nx || j == nz || (j == 1 && !open_top);
        if (edge) {
          ASSERT_EQ(fields.stream_function(i, j), 0.0F);
        }
        if (!edge) interior = std::max(interior, std::fabs(double{fields.stream_function(i, j)}));
      }
    }
    EXPECT_GT(interior, 0.0);
  }
}

TEST(DirectFlowSolve, AgreesWithTheClassicRelaxationOnTheClassicGrid) {
  Fluid fluid;
  fluid.viscosity = 0.001F;
  for (const bool open_top : {false, true}) {
    const Section s = box_section(31, 31, open_top);
    Fields relaxed{tilted_temperature(31, 31), Field()};
    Fields direct = relaxed;
    FlowSolver classic;
    classic.start_from(relaxed.stream_function);
    // Solved again and again from its own result (a sweep or more each time), the relaxation
    // settles on its fixed point; one solve stops at a change of 1e-5 per sweep, which
    // leaves it a per mille or so away.
    for (int n = 0; n < 3000; ++n) classic.solve(relaxed, s, fluid);
    DirectFlowSolver solver;
    solver.solve(direct, s, fluid);
    double largest = 0.0;
    double difference = 0.0;
    for (std::int32_t j = 1; j <= 31; ++j) {
      for (std::int32_t i = 1; i <= 31; ++i) {
        largest = std::max(largest, std::fabs(double{direct.stream_function(i, j)}));
        difference = std::max(difference, std::fabs(double{direct.stream_function(i, j)} -
                                                    relaxed.stream_function(i, j)));
      }
    }
    EXPECT_LT(difference / largest, 1.0e-5) << "open_top " << open_top;
  }
}

// Handed the classic options, the column-by-column sub-step is the classic sub-step: the
// same numbers to the bit, so a finer grid changes the grid and nothing else.
TEST(ColumnHeatStep, IsTheClassicSubStepUnderTheClassicOptions) {
  auto m = test::layered_model(10.0F, 20.0F, 200.0F,
                               {{1, 0.004F, 0.9F, 0.6F}, {12, 0.006F, 1.2F, 0.5F}});
  m->fields.temperature = tilted_temperature(31, 31);
  m->section.permeability = 1.0e-11F;
  m->fluid.fluid_capacity_a = 1.0F;
  m->fluid.fluid_capacity_b = 1.0F;
  Fields flow = m->fields;
  DirectFlowSolver().solve(flow, m->section, m->fluid);
  const float dt = 200.0F * SECONDS_PER_YEAR_RUN;
  HeatStep classic;
  ColumnHeatStep columns;
  classic.set_up(m->properties, m->section, m->fluid, AnomalyKind::none, dt);
  columns.set_up(m->properties, m->section, m->fluid, AnomalyKind::none, ModelOptions{}, dt);
  classic.follow_flow(flow.stream_function);
  columns.follow_flow(flow.stream_function);
  Field a = m->fields.temperature;
  Field b = m->fields.temperature;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(classic.advance(a));
    ASSERT_TRUE(columns.advance(b));
  }
  EXPECT_TRUE(a == b);
}

}  // namespace
}  // namespace kaldor
