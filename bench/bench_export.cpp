// Speed of kaldor-export on a results file of 100 intervals of the demo model (its initial
// fields and their flow, written 100 times): every dataset, both tables and the summary.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "export/exporter.h"
#include "formats/model_header.h"
#include "formats/results_file.h"
#include "solver/coupled_solver.h"

namespace {

namespace fs = std::filesystem;

void BM_Export100Intervals(benchmark::State& state) {
  // 1. The results file, written once.
  const fs::path folder =
      fs::temp_directory_path() / ("kaldor_bench_export_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string results = (folder / "body.res").string();
  {
    auto read = std::make_unique<kaldor::ModelState>();
    const kaldor::ModelHeader header =
        kaldor::load_model_file(std::string(KALDOR_SOURCE_DIR) + "/examples/body.dat", *read);
    auto model = kaldor::bench::example_model("body.dat");
    kaldor::CoupledSolver().start(*model);
    std::ofstream out;
    kaldor::start_results_file(out, results, header);
    kaldor::write_interval_count(out, 100);
    for (int k = 1; k <= 100; ++k) {
      kaldor::write_interval_block(out, 200.0F * static_cast<float>(k), model->fields);
    }
  }
  // 2. The export, into the same folder each time (the files are replaced).
  const kaldor::ExportRequest request{results, (folder / "export").string()};
  for (auto _ : state) {
    std::ostringstream printed;
    kaldor::export_results(request, printed);
    benchmark::DoNotOptimize(printed);
  }
  state.counters["interval"] = benchmark::Counter(
      100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  fs::remove_all(folder);
}
BENCHMARK(BM_Export100Intervals)->Unit(benchmark::kMillisecond);

}  // namespace
