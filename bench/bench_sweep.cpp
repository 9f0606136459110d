// Speed of kaldor-sweep on 200 samples of a short model (the convection cell, 300 years in two
// intervals of 20 sub-steps, its permeability from 0.50 to 2.49): the whole study as the
// program runs it (base model and design read once, record, journal, table) on one thread and
// on two, and what each sample costs beyond its run: the same 200 runs made bare, and the
// steps a sample adds to its run, timed alone.
//
// On two cores, the throughput of Study200/threads:2 over Study200/threads:1 is the speed-up;
// (Study200/threads:1 - BareRuns200) / 200 and SampleSteps are the cost per sample beyond
// the solver's own work. Both need a machine that is otherwise idle.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/model_loading.h"
#include "runs/model_run.h"
#include "sweep/design_table.h"
#include "sweep/last_interval.h"
#include "sweep/runs_table.h"
#include "sweep/study.h"
#include "sweep/study_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 200;

std::string design_text() {
  std::string text = "permeability,years,intervals,substeps\n";
  for (int n = 0; n < kSamples; ++n) {
    char row[64];
    std::snprintf(row, sizeof row, "%.2f,300,2,20\n", 0.5 + 0.01 * n);
    text += row;
  }
  return text;
}

std::string base_file() {
  return std::string(KALDOR_SOURCE_DIR) + "/examples/cell.dat";
}

// A folder of the benchmark's own, removed at the end.
struct BenchFolder {
  BenchFolder()
      : path(fs::temp_directory_path() / ("kaldor_bench_sweep_" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~BenchFolder() { fs::remove_all(path); }
  fs::path path;
};

void samples_counter(benchmark::State& state) {
  state.counters["samples"] =
      benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate);
}

// The whole study into a fresh folder each time, as kaldor-sweep --jobs N runs it.
void BM_Study200(benchmark::State& state) {
  BenchFolder folder;
  const fs::path design = folder.path / "design.csv";
  {
    std::FILE* out = std::fopen(design.c_str(), "w");
    const std::string text = design_text();
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  kaldor::StudyOptions options;
  options.base_file = base_file();
  options.design_file = design.string();
  options.threads = static_cast<std::int32_t>(state.range(0));
  options.version = "bench";
  int n = 0;
  for (auto _ : state) {
    options.out_dir = (folder.path / ("study" + std::to_string(n++))).string();
    const kaldor::StudyTally tally = kaldor::run_study(options, nullptr);
    if (tally.ok != static_cast<std::size_t>(kSamples)) state.SkipWithError("a sample failed");
  }
  samples_counter(state);
}
BENCHMARK(BM_Study200)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

// The same 200 runs, their headers and requests made beforehand: the solver's own work.
void BM_BareRuns200(benchmark::State& state) {
  kaldor::ModelState model;
  const kaldor::ModelHeader base = kaldor::load_model_file(base_file(), model);
  const kaldor::DesignTable design = kaldor::read_design(design_text(), "design.csv");
  std::vector<kaldor::SampleSetup> setups;
  for (int s = 0; s < kSamples; ++s) setups.push_back(kaldor::sample_setup(base, design, s));
  for (auto _ : state) {
    for (const kaldor::SampleSetup& setup : setups) {
      kaldor::ModelRun run(setup.header, setup.request);
      run.run_to_end();
      benchmark::DoNotOptimize(run.model().fields.temperature(16, 16));
    }
  }
  samples_counter(state);
}
BENCHMARK(BM_BareRuns200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What a sample adds to its run, alone: its setup from the design row, its last interval's
// numbers read as kaldor-export reads them, its row, and the row's write to the journal.
void BM_SampleSteps(benchmark::State& state) {
  BenchFolder folder;
  kaldor::ModelState model;
  const kaldor::ModelHeader base = kaldor::load_model_file(base_file(), model);
  const kaldor::DesignTable design = kaldor::read_design(design_text(), "design.csv");
  const kaldor::SampleSetup first = kaldor::sample_setup(base, design, 0);
  kaldor::ModelRun run(first.header, first.request);
  run.run_to_end();
  kaldor::Journal journal(folder.path / "runs.journal");
  std::size_t s = 0;
  for (auto _ : state) {
    const kaldor::SampleSetup setup = kaldor::sample_setup(base, design, s);
    benchmark::DoNotOptimize(setup.header.permeability);
    kaldor::SampleOutcome outcome;
    outcome.status = kaldor::SampleStatus::kOk;
    outcome.has_rayleigh = outcome.has_last_interval = true;
    outcome.last = kaldor::last_interval_summary(run);
    journal.append(kaldor::runs_table_row(design, s, outcome));
    s = (s + 1) % kSamples;
  }
  journal.remove();
}
BENCHMARK(BM_SampleSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
