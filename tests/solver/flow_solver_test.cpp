// The stream-function solve and the centred differences.
#include "solver/flow_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "reference/plain_solver.h"
#include "solver/coupled_solver.h"
#include "solver/differences.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

using test::convecting_model;
using test::layered_model;
using test::solve_flow_of;

bool same_bits(const Field& a, const Field& b) {
  return std::memcmp(a.data(), b.data(), sizeof(float) * (std::size_t{GRID_NODES} * GRID_NODES)) ==
         0;
}

// A field whose every node differs, so that any misplaced read shows.
Field patterned_field(float scale) {
  Field f;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      f(i, j) = scale * (static_cast<float>(i * i) + 0.37F * static_cast<float>(j * j * j));
    }
  }
  return f;
}

// A(i, j) = 3 i + 5 j^2: across the difference is 6 / 2h, upwards ((j-1)^2 - (j+1)^2) 5 / 2h
// = -20 j / 2h, both exact in floats for the spacings used.
TEST(Differences, CentredOnInteriorOnlyWithEdgesLeft) {
  Field source;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      source(i, j) = static_cast<float>(3 * i + 5 * j * j);
    }
  }
  constexpr float SENTINEL = -7.0F;
  struct Case {
    const char* name;
    void (*difference)(const Field&, Field&, float);
    float h;
    float (*expected)(std::int32_t j);
  };
  const Case cases[] = {
      {"across", difference_across, 4.0F, [](std::int32_t) { return 0.75F; }},
      {"upward", difference_upward, 0.5F,
       [](std::int32_t j) { return -20.0F * static_cast<float>(j); }},
  };
  for (const Case& c : cases) {
    Field result;
    result.fill(SENTINEL);
    c.difference(source, result, c.h);
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        const bool interior = i >= 2 && i <= 30 && j >= 2 && j <= 30;
        const float expected = interior ? c.expected(j) : SENTINEL;
        ASSERT_EQ(result(i, j), expected) << c.name << " at (" << i << ", " << j << ")";
      }
    }
  }
}

TEST(SolveFlow, ImpermeableSectionLeavesStreamFunctionBitForBit) {
  auto m = convecting_model();
  m->section.permeability = 0.0F;
  m->fields.stream_function = patterned_field(1.0e-3F);
  m->fields.stream_function(5, 5) = -0.0F;
  const Field before = m->fields.stream_function;
  CoupledSolver solver;

  EXPECT_EQ(solver.start(*m), 0);
  EXPECT_TRUE(same_bits(m->fields.stream_function, before));
  EXPECT_EQ(solver.flow_solves(), 1) << "every solve counts, even one with no flow";
}

TEST(SolveFlow, DepthOnlyTemperatureConvergesInOneSweepWithoutFlow) {
  for (const bool open_top : {false, true}) {
    auto m = layered_model(5.0F, 10.0F, 300.0F, {{1, 0.005F, 0.7F, 1.0F}});
    m->section.permeability = 1.0e-10F;
    m->section.open_top = open_top;
    CoupledSolver solver;

    EXPECT_EQ(solver.start(*m), 1) << "open_top " << open_top;
    EXPECT_EQ(solver.flow_solves(), 1);
    for (std::size_t n = 0; n < (std::size_t{GRID_NODES} * GRID_NODES); ++n) {
      ASSERT_EQ(m->fields.stream_function.data()[n], 0.0F) << "open_top " << open_top;
    }
  }
}

// With no source, psi = 0 is the solution. Raising node (2, 30) alone by 0.7e-5 makes the
// first sweep change it by 1.6 x 0.7e-5 = 1.12e-5, above the tolerance, while every other
// node moves by less than a quarter of that. The sweep must count as unconverged; the next
// one, with every change below the tolerance, ends the solve. Counting (2, 30) in no sweep
// would stop after one sweep; carrying the largest change over from the sweep before would
// never stop.
TEST(SolveFlow, LargestChangeRestartsAtFirstNodeOfEverySweep) {
  auto m = layered_model(5.0F, 5.0F, 300.0F, {{1, 0.005F, 0.7F, 1.0F}});
  m->section.permeability = 1.0e-10F;
  m->fields.stream_function(2, 30) = 0.7e-5F;

  EXPECT_EQ(solve_flow_of(*m), 2);
  EXPECT_LT(std::fabs(m->fields.stream_function(2, 30)), 0.7e-5F);
}

TEST(SolveFlow, TopRowHeldUnlessTheTopIsOpen) {
  auto base = convecting_model();
  for (std::int32_t i = 2; i <= 30; ++i) {
    base->fields.stream_function(i, 1) = 0.01F * static_cast<float>(i);
  }
  const Field start = base->fields.stream_function;

  Field results[2];
  for (const bool open_top : {false, true}) {
    auto m = std::make_unique<ModelState>(*base);
    m->section.open_top = open_top;
    solve_flow_of(*m);
    results[open_top ? 1 : 0] = m->fields.stream_function;
  }
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    ASSERT_EQ(results[0](i, 1), start(i, 1)) << "top row moved at column " << i;
  }
  EXPECT_NE(results[1](10, 1), start(10, 1)) << "an open top relaxes the top row";
  EXPECT_EQ(results[1](1, 1), start(1, 1));
  EXPECT_EQ(results[1](31, 1), start(31, 1));
}

// Stream-function values of the right half of the section against the negated mirror of the
// left half: the largest mismatch relative to the largest value.
float antisymmetry_error(const Field& psi) {
  float largest = 0.0F;
  float mismatch = 0.0F;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      largest = std::fmax(largest, std::fabs(psi(i, j)));
      mismatch = std::fmax(mismatch, std::fabs(psi(32 - i, j) + psi(i, j)));
    }
  }
  return mismatch / largest;
}

// A warm body centred on column 16: fluid rises over it and sinks at the sides, two cells
// turning opposite ways, so psi changes sign across the centre. With an open top the mended
// top-row rule keeps the solution antisymmetric; the rule with the row neighbours
// subtracted does not.
TEST(SolveFlow, WarmBodyDrivesTwoCounterRotatingCellsMirroredAboutTheCentre) {
  auto m = layered_model(5.0F, 10.0F, 200.0F, {{1, 0.005F, 0.7F, 1.0F}});
  test::add_body(*m, {13, 19, 12, 20, 450.0F, 0.005F, 0.7F, 1.0F});
  m->section.permeability = 3.0e-9F;
  m->fluid.viscosity = 0.0015F;
  m->section.open_top = true;
  // Converge tightly by solving repeatedly from the last iterate.
  for (std::int32_t n = 0; n < 20; ++n) {
    solve_flow_of(*m);
  }
  const Field& psi = m->fields.stream_function;

  EXPECT_GT(psi(10, 16), 0.1F);
  EXPECT_LT(psi(22, 16), -0.1F);
  EXPECT_LT(antisymmetry_error(psi), 1.0e-4F);
  EXPECT_NE(psi(10, 1), 0.0F) << "the open top carries flow";

  Field with_difference;
  for (std::int32_t n = 0; n < 20; ++n) {
    reference::solve_flow(with_difference, m->fields.temperature, m->section.permeability,
                          m->fluid.viscosity, m->section.dx, m->section.dz, true,
                          reference::TopRow::Difference);
  }
  EXPECT_GT(antisymmetry_error(with_difference), 1.0e-3F);
}

}  // namespace
}  // namespace kaldor
