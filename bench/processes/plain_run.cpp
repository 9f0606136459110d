// The plain program the long run is timed against as a whole process: the model file read
// and set up as kaldor sets it up, then one run through the plain solver in reference/ (the
// initial flow, the intervals, the flow after each), written to a results file by the same
// writer. No dialogue, no pages.
//
// Usage: plain_run MODEL_FILE TOTAL_YEARS INTERVALS SUBSTEPS RESULTS_FILE
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <memory>

#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "model/initial_fields.h"
#include "model/run_plan.h"
#include "reference/plain_solver.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: plain_run MODEL_FILE TOTAL_YEARS INTERVALS SUBSTEPS RESULTS_FILE\n");
    return 2;
  }
  try {
    auto model = std::make_unique<kaldor::ModelState>();
    const kaldor::ModelHeader header = kaldor::load_model_file(argv[1], *model);
    model->run = kaldor::plan_run(std::strtof(argv[2], nullptr),
                                  static_cast<std::int32_t>(std::atoi(argv[3])),
                                  static_cast<std::int32_t>(std::atoi(argv[4])));
    kaldor::build_initial_fields(*model);
    const auto flow = [](kaldor::ModelState& m) {
      kaldor::reference::solve_flow(m.fields.stream_function, m.fields.temperature,
                                    m.section.permeability, m.fluid.viscosity, m.section.dx,
                                    m.section.dz, m.section.open_top);
    };
    std::ofstream out;
    kaldor::start_results_file(out, argv[5], header);
    kaldor::write_interval_count(out, model->run.interval_count);
    flow(*model);
    for (std::int32_t k = 1; k <= model->run.interval_count; ++k) {
      kaldor::reference::advance_interval(*model);
      flow(*model);
      kaldor::write_interval_block(out, kaldor::block_time(model->run, k), model->fields);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plain_run: %s\n", e.what());
    return 1;
  }
  return 0;
}
