// The plan of a run from its answers: the default and the least sub-step count, the refusal of
// a default no run can count, the length of a sub-step to the bit, and the two times of an
// interval.
#include "model/run_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/errors.h"

namespace kaldor {
namespace {

struct PlanCase {
  const char* name;
  float total_time;
  std::int32_t interval_answer;
  std::int32_t substep_answer;
  std::int32_t intervals;
  std::int32_t substeps;
  float time_step;  // seconds, as the product and the two divisions round in floats
};

TEST(RunPlan, CountsDefaultsAndSubstepLength) {
  const PlanCase cases[] = {
      // 10000 / 170 = 58.8: the default keeps the whole part.
      {"default of 0 sub-steps", 10000.0F, 4, 0, 4, 58, 1360344832.0F},
      // 1000 / 170 = 5.9 sub-steps, raised to 20; no intervals answered means one.
      {"default raised to 20", 1000.0F, 0, 0, 1, 20, 1578000000.0F},
      {"answer below 20 raised to 20", 1000.0F, 2, 7, 2, 20, 789000000.0F},
      // Multiplying first and dividing by each count in turn gives 21039998; dividing the
      // year by the count first would give 21040002.
      {"exact number", 500.0F, 3, 250, 3, 250, 21039998.0F},
      // A default just inside what a 32-bit count holds.
      {"largest default", 3.6e11F, 1, 0, 1, 2117646976, 5365200384.0F},
      // A huge total with its count given is no trouble.
      {"huge total with a count", 1.0e12F, 1, 100, 1, 100, 315600003705864192.0F},
  };
  for (const PlanCase& c : cases) {
    const RunControl run = plan_run(c.total_time, c.interval_answer, c.substep_answer);
    EXPECT_EQ(run.total_time, c.total_time) << c.name;
    EXPECT_EQ(run.interval_count, c.intervals) << c.name;
    EXPECT_EQ(run.substep_count, c.substeps) << c.name;
    EXPECT_EQ(run.time_step, c.time_step) << c.name;
  }
}

TEST(RunPlan, RefusesADefaultNoRunCanCount) {
  struct RefusedCase {
    float total_time;
    const char* message;
  };
  const RefusedCase cases[] = {
      {3.7e11F, "a total time of 3.7e+11 years needs more sub-steps than a run can count"},
      {1.0e12F, "a total time of 1e+12 years needs more sub-steps than a run can count"},
      {-1.0e12F, "a total time of -1e+12 years needs more sub-steps than a run can count"},
  };
  for (const RefusedCase& c : cases) {
    try {
      plan_run(c.total_time, 1, 0);
      ADD_FAILURE() << c.total_time << " years were planned";
    } catch (const KaldorError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// 1000 years in 3 intervals of 20 sub-steps: the results file shares the total evenly, the
// plots count the sub-steps made, and the two differ in the last digits.
TEST(RunPlan, IntervalTimesOfTheResultsFileAndOfThePlots) {
  const RunControl run = plan_run(1000.0F, 3, 20);
  struct TimeCase {
    std::int32_t k;
    float block;
    float plot;
  };
  for (const TimeCase& c :
       {TimeCase{1, 333.333344F, 333.333313F}, TimeCase{2, 666.666687F, 666.666626F},
        TimeCase{3, 1000.0F, 999.999939F}}) {
    EXPECT_EQ(block_time(run, c.k), c.block) << "interval " << c.k;
    EXPECT_EQ(plot_time(run, c.k), c.plot) << "interval " << c.k;
  }
}

}  // namespace
}  // namespace kaldor
