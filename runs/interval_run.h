// The recorded intervals of a run, one after another, over a model and a solver the caller
// owns: the set-up before the first interval (survey nodes, the history record, the initial
// fields and their flow), then each interval advanced and checked. The console program and
// the runs driven from code (ModelRun) go through these same steps, so they give the same
// numbers to the bit.
#pragma once

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "model/model_state.h"
#include "solver/coupled_solver.h"

namespace kaldor {

// Why a run broke down, as far as the run can tell, and the cure that works for it: the flow
// too strong for the grid (by the cell Peclet number of the flow the interval began with),
// sub-steps too long (by their slowdown), or neither.
struct BreakdownCause {
  float peclet = 0.0F;    // of the flow when the interval began
  float slowdown = 1.0F;  // of the run's sub-steps
};
std::string breakdown_advice(const BreakdownCause& cause);

// A run whose temperature or stream function stopped being a finite number, or grew beyond
// what the results file's fields can hold. Intervals before interval() are complete; where()
// names the sub-step or the flow solve at fault, fault says what went wrong, and the message
// ends with the cause and its cure.
class RunBrokeDown : public KaldorError {
 public:
  RunBrokeDown(std::int32_t interval, const std::string& where, const BreakdownCause& cause,
               const std::string& fault = "is no longer a finite number");
  std::int32_t interval() const { return interval_; }
  const std::string& where() const { return where_; }

 private:
  std::int32_t interval_;
  std::string where_;
};

class IntervalRun {
 public:
  // model holds a converted and checked model with its run control and survey points as
  // answered. Refuses (KaldorError) a survey history longer than a run can keep; then places
  // the survey points on the grid, builds the initial fields, takes the first survey sample
  // and solves the initial flow.
  IntervalRun(ModelState& model, CoupledSolver& solver);

  // Advances the next recorded interval: its sub-steps and the flow solve that ends it.
  // Returns its number (1 for the first). Throws RunBrokeDown when the fields stop being
  // finite or grow beyond what the results file can hold (whatever a run keeps, the results
  // file can be read back), and KaldorError when every interval has been run.
  std::int32_t step();

  std::int32_t intervals_done() const { return done_; }
  std::int32_t interval_count() const { return model_.run.interval_count; }
  bool finished() const { return done_ >= model_.run.interval_count; }
  // The time written with the last interval's block in the results file, and the time its
  // plots are titled with (0 before the first interval).
  float block_time() const;
  float plot_time() const;

 private:
  ModelState& model_;
  CoupledSolver& solver_;
  std::int32_t done_ = 0;
  float slowdown_ = 1.0F;  // of the run's sub-steps, for the advice on a breakdown
};

}  // namespace kaldor
