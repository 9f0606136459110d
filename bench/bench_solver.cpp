// Speed of the heat and flow solver on the demo model (examples/body.dat): one relaxation
// sweep of the flow solve, one sub-step of the interval integration without a flow solve,
// and a whole convecting run of one interval, alone and against the plain version of
// the solver.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "bench_support.h"
#include "reference/plain_solver.h"
#include "solver/coupled_solver.h"

namespace {

using kaldor::CoupledSolver;
using kaldor::Field;
using kaldor::ModelState;
using kaldor::bench::example_model;

constexpr std::int32_t INTERIOR_NODES = 29 * 29;

// A flow so strong that the solve runs all MAX_SWEEPS sweeps from a zero start; the time of
// a call divided by MAX_SWEEPS is the time of one sweep (the set-up of a call, a difference
// and two copies of the field, is under one sweep's worth).
void BM_FlowSweep(benchmark::State& state) {
  auto model = example_model("body.dat");
  model->section.permeability = 1.0e-2F;
  model->section.open_top = state.range(0) != 0;
  const Field start = model->fields.stream_function;
  CoupledSolver solver;
  for (auto _ : state) {
    model->fields.stream_function = start;
    const std::int32_t sweeps = solver.start(*model);
    if (sweeps != kaldor::MAX_SWEEPS) {
      state.SkipWithError("the flow solve converged before MAX_SWEEPS");
      break;
    }
    benchmark::DoNotOptimize(model->fields.stream_function);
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
  auto model = example_model("body.dat");
  CoupledSolver solver;
  solver.start(*model);
  model->section.permeability = 0.0F;
  model->run.substep_count = static_cast<std::int32_t>(state.range(0));
  const Field start = model->fields.temperature;
  for (auto _ : state) {
    model->fields.temperature = start;
    if (solver.advance_substeps(*model) != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    benchmark::DoNotOptimize(model->fields.temperature);
  }
  state.counters["substep"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SubstepWithoutFlowSolve)->Arg(1)->Arg(100)->ArgName("substeps");

// A run of the demo model as the program makes it, without results file or plots:
// the initial flow solve, one interval of 3000 sub-steps (a flow solve on every third), and
// the flow solve after the interval.
void BM_ConvectingRun(benchmark::State& state) {
  const auto prototype = example_model("body.dat");
  prototype->run.substep_count = 3000;
  auto model = std::make_unique<ModelState>();
  CoupledSolver solver;
  for (auto _ : state) {
    *model = *prototype;
    solver.start(*model);
    if (solver.advance_interval(*model).broken_substep != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    benchmark::DoNotOptimize(model->fields.temperature);
  }
}
BENCHMARK(BM_ConvectingRun)->Unit(benchmark::kMillisecond);

// A long run, one interval of 30,000 sub-steps, by the solver and by the plain
// version the tests hold it against (reference/plain_solver.h), timed in turn within
// each iteration so that a machine that speeds up or slows down affects both alike. The
// counters give each one's time of a run and the solver's time as a fraction of the
// plain version's.
void BM_ConvectingRunAgainstPlainSolver(benchmark::State& state) {
  const auto prototype = example_model("body.dat");
  prototype->run.substep_count = 30000;
  auto model = std::make_unique<ModelState>();
  const auto plain_flow_solve = [](ModelState& m) {
    return kaldor::reference::solve_flow(m.fields.stream_function, m.fields.temperature,
                                         m.section.permeability, m.fluid.viscosity, m.section.dx,
                                         m.section.dz, m.section.open_top);
  };
  CoupledSolver solver;
  using Clock = std::chrono::steady_clock;
  Clock::duration solver_time{};
  Clock::duration plain_time{};
  for (auto _ : state) {
    // 1. The solver's run.
    *model = *prototype;
    const Clock::time_point start = Clock::now();
    solver.start(*model);
    const std::int32_t breakdown = solver.advance_interval(*model).broken_substep;
    benchmark::DoNotOptimize(model->fields.temperature);
    const Clock::time_point solver_end = Clock::now();
    if (breakdown != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    // 2. The plain version's run of the same model.
    *model = *prototype;
    const Clock::time_point plain_start = Clock::now();
    plain_flow_solve(*model);
    kaldor::reference::advance_interval(*model);
    plain_flow_solve(*model);
    benchmark::DoNotOptimize(model->fields.temperature);
    const Clock::time_point plain_end = Clock::now();
    solver_time += solver_end - start;
    plain_time += plain_end - plain_start;
  }
  const auto milliseconds = [&](Clock::duration total) {
    return std::chrono::duration<double, std::milli>(total).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["solver_ms"] = milliseconds(solver_time);
  state.counters["plain_ms"] = milliseconds(plain_time);
  state.counters["solver_over_plain"] =
      plain_time.count() > 0
          ? static_cast<double>(solver_time.count()) / static_cast<double>(plain_time.count())
          : 0.0;
}
BENCHMARK(BM_ConvectingRunAgainstPlainSolver)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
