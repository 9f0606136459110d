// Speed of the heat and flow solver: one relaxation sweep of the flow solve, one sub-step of
// the interval integration without a flow solve, and a whole convecting run of one interval.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "solver/advance_interval.h"
#include "solver/solve_flow.h"
#include "tests/solver/solver_fixtures.h"

namespace {

using kaldor::Field;
using kaldor::ModelState;

constexpr std::int32_t INTERIOR_NODES = 29 * 29;

// A flow so strong that the solve runs all MAX_SWEEPS sweeps from a zero start; the time of
// a call divided by MAX_SWEEPS is the time of one sweep (the set-up of a call, a difference
// and two copies of the field, is under one sweep's worth).
void BM_FlowSweep(benchmark::State& state) {
  auto model = kaldor::testing::convecting_model();
  model->permeability = 1.0e-2F;
  model->open_top = static_cast<std::int32_t>(state.range(0));
  const Field start = model->stream_function;
  for (auto _ : state) {
    model->stream_function = start;
    const std::int32_t sweeps = kaldor::testing::solve_flow_of(*model);
    if (sweeps != kaldor::MAX_SWEEPS) {
      state.SkipWithError("the flow solve converged before MAX_SWEEPS");
      break;
    }
    benchmark::DoNotOptimize(model->stream_function);
  }
  state.counters["sweep"] =
      benchmark::Counter(kaldor::MAX_SWEEPS, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
  state.counters["node"] = benchmark::Counter(
      static_cast<double>(kaldor::MAX_SWEEPS) * INTERIOR_NODES,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FlowSweep)->Arg(0)->Arg(1)->ArgName("open_top");

// Sub-steps that make no flow solve: an impermeable section whose stream function (left from
// a permeable solve) still carries heat. Arg: sub-steps per call, so that 1 shows the whole
// cost of a call and a large count the cost of a sub-step alone.
void BM_SubstepWithoutFlowSolve(benchmark::State& state) {
  auto model = kaldor::testing::convecting_model();
  kaldor::testing::solve_flow_of(*model);
  model->permeability = 0.0F;
  model->substep_count = static_cast<std::int32_t>(state.range(0));
  const Field start = model->temperature;
  for (auto _ : state) {
    model->temperature = start;
    if (kaldor::testing::advance_interval_of(*model) != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    benchmark::DoNotOptimize(model->temperature);
  }
  state.counters["substep"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubstepWithoutFlowSolve)->Arg(1)->Arg(100)->ArgName("substeps");

// A run of the convecting model as the driver makes it, without results file or plots:
// the initial flow solve, one interval of 3000 sub-steps (a flow solve on every third), and
// the flow solve after the interval.
void BM_ConvectingRun(benchmark::State& state) {
  const auto prototype = kaldor::testing::convecting_model();
  prototype->substep_count = 3000;
  auto model = std::make_unique<ModelState>();
  for (auto _ : state) {
    *model = *prototype;
    kaldor::testing::solve_flow_of(*model);
    if (kaldor::testing::advance_interval_of(*model) != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    kaldor::testing::solve_flow_of(*model);
    benchmark::DoNotOptimize(model->temperature);
  }
}
BENCHMARK(BM_ConvectingRun)->Unit(benchmark::kMillisecond);

}  // namespace
