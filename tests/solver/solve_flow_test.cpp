// The stream-function solve and the centred differences.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "reference_solver.h"
#include "solver/solve_flow.h"
#include "solver_fixtures.h"

namespace kaldor {
namespace {

using testing::convecting_model;
using testing::layered_model;
using testing::solve_flow_of;

bool same_bits(const Field& a, const Field& b) {
  return std::memcmp(a.data(), b.data(), sizeof(float) * Field::kCount) == 0;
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

TEST(Differences, CentredOnInteriorOnlyWithEdgesLeft) {
  const Field source = patterned_field(1.0F);
  constexpr float SENTINEL = -7.0F;
  struct Case {
    const char* name;
    void (*difference)(const Field&, Field&, float);
    float h;
  };
  for (const Case& c :
       {Case{"across", difference_across, 4.0F}, Case{"upward", difference_upward, 0.5F}}) {
    Field result;
    result.fill(SENTINEL);
    c.difference(source, result, c.h);
    const bool across = c.difference == difference_across;
    for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
      for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
        const bool interior = i >= 2 && i <= 30 && j >= 2 && j <= 30;
        if (!interior) {
          ASSERT_EQ(result(i, j), SENTINEL)
              << c.name << " wrote the edge (" << i << ", " << j << ")";
          continue;
        }
        const float expected = across ? (source(i + 1, j) - source(i - 1, j)) / c.h / 2.0F
                                      : (source(i, j - 1) - source(i, j + 1)) / 2.0F / c.h;
        ASSERT_EQ(result(i, j), expected) << c.name << " at (" << i << ", " << j << ")";
      }
    }
  }
}

TEST(SolveFlow, ImpermeableSectionLeavesStreamFunctionBitForBit) {
  auto m = convecting_model();
  m->permeability = 0.0F;
  m->stream_function = patterned_field(1.0e-3F);
  m->stream_function(5, 5) = -0.0F;
  const Field before = m->stream_function;
  const std::int64_t calls = flow_solve_calls();

  EXPECT_EQ(solve_flow_of(*m), 0);
  EXPECT_TRUE(same_bits(m->stream_function, before));
  EXPECT_EQ(flow_solve_calls(), calls + 1) << "every call counts, even one with no flow";
}

TEST(SolveFlow, DepthOnlyTemperatureConvergesInOneSweepWithoutFlow) {
  for (const std::int32_t open_top : {0, 1}) {
    auto m = layered_model(5.0F, 10.0F, 300.0F, {{1, 0.005F, 0.7F, 1.0F}});
    m->permeability = 1.0e-10F;
    m->open_top = open_top;
    const std::int64_t calls = flow_solve_calls();

    EXPECT_EQ(solve_flow_of(*m), 1) << "open_top " << open_top;
    EXPECT_EQ(flow_solve_calls(), calls + 1);
    for (std::size_t n = 0; n < Field::kCount; ++n) {
      ASSERT_EQ(m->stream_function.data()[n], 0.0F) << "open_top " << open_top;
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
  m->permeability = 1.0e-10F;
  m->stream_function(2, 30) = 0.7e-5F;

  EXPECT_EQ(solve_flow_of(*m), 2);
  EXPECT_LT(std::fabs(m->stream_function(2, 30)), 0.7e-5F);
}

TEST(SolveFlow, TopRowHeldUnlessOpenTopIsOne) {
  auto base = convecting_model();
  for (std::int32_t i = 2; i <= 30; ++i) {
    base->stream_function(i, 1) = 0.01F * static_cast<float>(i);
  }
  const Field start = base->stream_function;

  Field results[3];
  for (const std::int32_t open_top : {0, 1, 2}) {
    auto m = std::make_unique<ModelState>(*base);
    m->open_top = open_top;
    solve_flow_of(*m);
    results[open_top] = m->stream_function;
  }
  EXPECT_TRUE(same_bits(results[0], results[2])) << "open_top 0 and 2 must behave the same";
  for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
    ASSERT_EQ(results[0](i, 1), start(i, 1)) << "top row moved at column " << i;
  }
  EXPECT_NE(results[1](10, 1), start(10, 1)) << "open_top 1 relaxes the top row";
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
  testing::add_body(*m, {13, 19, 12, 20, 450.0F, 0.005F, 0.7F, 1.0F});
  m->permeability = 3.0e-9F;
  m->viscosity = 0.0015F;
  m->open_top = 1;
  // Converge tightly by solving repeatedly from the last iterate.
  for (std::int32_t n = 0; n < 20; ++n) {
    solve_flow_of(*m);
  }
  const Field& psi = m->stream_function;

  EXPECT_GT(psi(10, 16), 0.1F);
  EXPECT_LT(psi(22, 16), -0.1F);
  EXPECT_LT(antisymmetry_error(psi), 1.0e-4F);
  EXPECT_NE(psi(10, 1), 0.0F) << "the open top carries flow";

  Field with_difference;
  for (std::int32_t n = 0; n < 20; ++n) {
    reference::solve_flow(with_difference, m->temperature, m->permeability, m->viscosity, m->dx,
                          m->dz, 1, reference::TopRow::Difference);
  }
  EXPECT_GT(antisymmetry_error(with_difference), 1.0e-3F);
}

}  // namespace
}  // namespace kaldor
