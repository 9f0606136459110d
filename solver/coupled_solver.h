// The time integration of a run: the heat equation's sub-steps and the flow solves that
// couple the pore fluid to them, on one schedule (T temperature, psi stream function):
//
//   start:             psi = flow(T)
//   every interval:    for k = 1 .. substep_count
//                        if the section is permeable and k % 3 == 0:  psi = flow(T)
//                        T = heat sub-step(T, psi); survey samples
//                      psi = flow(T)
//
// One solver serves one run at a time; it owns every array its solves work in, so solvers on
// different threads share nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>

#include "model/model_state.h"
#include "solver/column_heat_step.h"
#include "solver/direct_flow_solver.h"
#include "solver/flow_solver.h"
#include "solver/heat_step.h"

namespace kaldor {

// A permeable section's flow is solved again on every third sub-step.
constexpr std::int32_t FLOW_REFRESH_PERIOD = 3;

// How an interval went. A completed interval has broken_substep 0 and end_solve_finite.
struct IntervalReport {
  // 0, or the first sub-step that left a temperature or stream-function value that is not
  // finite: the interval stopped there, and the flow was not solved at its end.
  std::int32_t broken_substep = 0;
  // Whether the flow solve at the end of the interval left every stream-function value finite.
  bool end_solve_finite = true;
  // Sweeps of that solve (0 when it was not made or the section is impermeable).
  std::int32_t end_sweeps = 0;
};

// An interval stopped between two sub-steps because the solver's stop check asked it to.
// The fields are those of a part of the interval: the caller puts back the ones it kept.
class RunStopped : public std::runtime_error {
 public:
  RunStopped() : std::runtime_error("the run was stopped between two sub-steps") {}
};

class CoupledSolver {
 public:
  // Asked after every sub-step while set (an empty function unsets it); when it answers true,
  // advance_interval and advance_substeps throw RunStopped there. It changes no number.
  void set_stop_check(std::function<bool()> check) { stop_check_ = std::move(check); }

  // The flow of the fields as handed: before the first interval, the initial flow. Returns
  // the sweeps made.
  std::int32_t start(ModelState& model);

  // One recorded interval: model.run.substep_count sub-steps of model.run.time_step seconds,
  // with the flow solved on every third of them when the section is permeable, then the flow
  // solved once more. model.fields changes; the survey points are sampled after each sub-step
  // when the survey records its history: sample survey.sample_count + k holds the survey
  // temperatures after sub-step k, and sample_count grows by the number of sub-steps made
  // (substep_count, or k when the interval stops at sub-step k, whose samples are kept). A
  // sample number beyond the record's capacity is not written.
  IntervalReport advance_interval(ModelState& model);

  // The sub-steps of advance_interval alone, without the flow solve that ends the interval,
  // for a caller that looks at the fields in between. Returns its broken_substep.
  std::int32_t advance_substeps(ModelState& model);

  // Flow solves made so far, counting those of an impermeable section that change nothing.
  std::int64_t flow_solves() const { return flow_solves_; }
  // Relaxation sweeps those solves made.
  std::int64_t flow_sweeps() const { return flow_sweeps_; }

 private:
  std::int32_t run_substeps(ModelState& model);
  std::int32_t solve_flow(ModelState& model);
  // The heat sub-step of the model's options and grid: the classic one, or the
  // column-by-column one of a conserving contact rule, insulated sides or another grid.
  void set_up_heat(const ModelState& model);
  void follow_flow(const Field& stream_function);
  bool advance_heat(Field& temperature);

  FlowSolver flow_;
  DirectFlowSolver direct_flow_;
  HeatStep heat_;
  ColumnHeatStep column_heat_;
  std::function<bool()> stop_check_;
  bool classic_heat_ = true;
  std::int64_t flow_solves_ = 0;
  std::int64_t flow_sweeps_ = 0;
};

}  // namespace kaldor
