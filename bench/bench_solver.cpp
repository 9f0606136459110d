// Speed of the heat and flow solver: on the demo model (examples/body.dat) one relaxation
// sweep of the flow solve, the work of a flow solve around its sweeps, one sub-step of the
// interval integration without a flow solve and a convecting run of one interval; and the
// long run that bench/process_ratios.py times as a whole process (examples/cell.dat, one
// interval of 30,000 sub-steps of 0.667 years), alone and against the plain version of the
// solver.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench_support.h"
#include "formats/model_loading.h"
#include "model/initial_fields.h"
#include "model/run_plan.h"
#include "reference/plain_solver.h"
#include "solver/coupled_solver.h"

namespace {

using kaldor::CoupledSolver;
using kaldor::Field;
using kaldor::Fields;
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

// The work around a flow solve's sweeps, as the coupled solver makes it between sub-steps:
// the source formed, the stream function delivered, the heat sub-step's coefficients that
// follow the flow, and the check that the flow is finite. The solves start from an iterate
// that already holds their answer, so each makes one sweep; the counter "around_us" takes
// off the time of one sweep, measured in the same benchmark from solves of a flow so strong
// that they run all MAX_SWEEPS sweeps (the fastest of 20). Times are the thread's processor
// time.
void BM_FlowSolveAroundSweeps(benchmark::State& state) {
  // 1. One sweep's time.
  auto strong = example_model("cell.dat");
  strong->section.permeability = 1.0e2F;
  kaldor::FlowSolver strong_flow;
  double sweep_seconds = 0.0;
  for (std::int32_t k = 0; k < 20; ++k) {
    strong_flow.start_from(strong->fields.stream_function);
    Fields fields = strong->fields;
    const double start = kaldor::bench::thread_cpu_seconds();
    const std::int32_t sweeps = strong_flow.solve(fields, strong->section, strong->fluid);
    const double seconds = kaldor::bench::thread_cpu_seconds() - start;
    if (sweeps != kaldor::MAX_SWEEPS) {
      state.SkipWithError("the strong flow converged before MAX_SWEEPS");
      return;
    }
    sweep_seconds = k == 0 ? seconds / sweeps : std::min(sweep_seconds, seconds / sweeps);
  }
  // 2. Solves of a settled flow, each followed by what the coupled solver does with it.
  auto model = example_model("cell.dat");
  kaldor::FlowSolver flow;
  kaldor::HeatStep heat;
  heat.set_up(model->properties, model->section, model->fluid, model->anomaly.anomaly_kind,
              model->run.time_step);
  flow.start_from(model->fields.stream_function);
  for (std::int32_t k = 0; k < 200 && flow.solve(model->fields, model->section, model->fluid) != 1;
       ++k) {
  }
  if (flow.solve(model->fields, model->section, model->fluid) != 1) {
    state.SkipWithError("the flow solve does not settle to a single sweep");
    return;
  }
  const double start = kaldor::bench::thread_cpu_seconds();
  for (auto _ : state) {
    flow.solve(model->fields, model->section, model->fluid);
    heat.follow_flow(model->fields.stream_function);
    benchmark::DoNotOptimize(kaldor::all_finite(model->fields.stream_function));
  }
  const double call =
      (kaldor::bench::thread_cpu_seconds() - start) / static_cast<double>(state.iterations());
  state.counters["call_us"] = call * 1e6;
  state.counters["sweep_us"] = sweep_seconds * 1e6;
  state.counters["around_us"] = (call - sweep_seconds) * 1e6;
}
BENCHMARK(BM_FlowSolveAroundSweeps);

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

// The long run of bench/process_ratios.py, one interval of 30,000 sub-steps of 0.667 years
// (20,000 years), by the solver and by the plain version the tests hold it against
// (reference/plain_solver.h), timed in turn within each iteration (processor time of the thread) so
// that a machine that speeds up or slows down affects both alike. Arg 0: examples/cell.dat, the
// whole-process run (a vigorous cell); arg 1: examples/body.dat at the same sub-step. The counters
// give each one's time of a run, the solver's time as a fraction of the plain version's, and the
// flow solves and sweeps the solver made in a run.
void BM_ConvectingRunAgainstPlainSolver(benchmark::State& state) {
  const auto prototype = example_model(state.range(0) == 0 ? "cell.dat" : "body.dat");
  prototype->run = kaldor::plan_run(20000.0F, 1, 30000);
  auto model = std::make_unique<ModelState>();
  const auto plain_flow_solve = [](ModelState& m) {
    return kaldor::reference::solve_flow(m.fields.stream_function, m.fields.temperature,
                                         m.section.permeability, m.fluid.viscosity, m.section.dx,
                                         m.section.dz, m.section.open_top);
  };
  CoupledSolver solver;
  double solver_time = 0.0;
  double plain_time = 0.0;
  std::int64_t solves = 0;
  std::int64_t sweeps = 0;
  for (auto _ : state) {
    // 1. The solver's run.
    *model = *prototype;
    const double start = kaldor::bench::thread_cpu_seconds();
    const std::int64_t solves_before = solver.flow_solves();
    const std::int64_t sweeps_before = solver.flow_sweeps();
    solver.start(*model);
    const std::int32_t breakdown = solver.advance_interval(*model).broken_substep;
    benchmark::DoNotOptimize(model->fields.temperature);
    const double solver_end = kaldor::bench::thread_cpu_seconds();
    solves = solver.flow_solves() - solves_before;
    sweeps = solver.flow_sweeps() - sweeps_before;
    if (breakdown != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    // 2. The plain version's run of the same model.
    *model = *prototype;
    const double plain_start = kaldor::bench::thread_cpu_seconds();
    plain_flow_solve(*model);
    kaldor::reference::advance_interval(*model);
    plain_flow_solve(*model);
    benchmark::DoNotOptimize(model->fields.temperature);
    const double plain_end = kaldor::bench::thread_cpu_seconds();
    solver_time += solver_end - start;
    plain_time += plain_end - plain_start;
  }
  const auto milliseconds = [&](double total) {
    return total * 1e3 / static_cast<double>(state.iterations());
  };
  state.counters["solver_ms"] = milliseconds(solver_time);
  state.counters["plain_ms"] = milliseconds(plain_time);
  state.counters["solver_over_plain"] = plain_time > 0.0 ? solver_time / plain_time : 0.0;
  state.counters["flow_solves"] = static_cast<double>(solves);
  state.counters["sweeps"] = static_cast<double>(sweeps);
}
BENCHMARK(BM_ConvectingRunAgainstPlainSolver)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("body")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// examples/validation/convection.dat on a grid of n x n nodes (31: the classic path, its
// kernels; any other count: the column-by-column heat step and the direct flow solve), the
// sub-step and sub-step count of the validation's steady runs (6,000,000 years in 60
// intervals of 200 sub-steps): one interval of 200 sub-steps, timed. The same count of
// sub-steps reaches the steady state on every grid, so the time of an interval over the
// 31-node time is the cost ratio of the whole run to steady state.
void BM_ConvectionOnGrid(benchmark::State& state) {
  const auto nodes = static_cast<std::int32_t>(state.range(0));
  std::ifstream in(std::string(KALDOR_SOURCE_DIR) + "/examples/validation/convection.dat");
  std::string first;
  std::getline(in, first);
  const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char counts[16];
  std::snprintf(counts, sizeof counts, "%4d%4d", nodes == 31 ? 0 : nodes, nodes == 31 ? 0 : nodes);
  const std::string text = first.substr(0, 34) + "  0  0  0" + counts + "\n" + rest;
  auto prototype = std::make_unique<ModelState>();
  (void)load_model_text(text, "convection.dat", *prototype);
  build_initial_fields(*prototype);
  prototype->run.substep_count = 200;
  prototype->run.time_step = 6000000.0F * 31560000.0F / 60.0F / 200.0F;
  auto model = std::make_unique<ModelState>();
  CoupledSolver solver;
  *model = *prototype;
  solver.start(*model);
  for (auto _ : state) {
    if (solver.advance_interval(*model).broken_substep != 0) {
      state.SkipWithError("a sub-step left a non-finite value");
      break;
    }
    benchmark::DoNotOptimize(model->fields.temperature);
  }
  state.counters["nodes"] = static_cast<double>(model->fields.temperature.count());
}
BENCHMARK(BM_ConvectionOnGrid)
    ->Arg(31)
    ->Arg(61)
    ->Arg(121)
    ->Arg(241)
    ->Unit(benchmark::kMillisecond)
    ->ArgName("nodes");

}  // namespace
