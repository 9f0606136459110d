#include "sweep/sample_run.h"

#include <chrono>
#include <memory>
#include <sstream>

#include "core/errors.h"
#include "runs/interval_run.h"
#include "runs/model_run.h"
#include "sweep/last_interval.h"

namespace kaldor {

const char* status_name(SampleStatus status) {
  switch (status) {
    case SampleStatus::kOk:
      return "ok";
    case SampleStatus::kRefused:
      return "refused";
    case SampleStatus::kBrokeDown:
      return "broke_down";
  }
  return "refused";
}

namespace {

// Everything but the wall time.
void run_sample_timed(const ModelHeader& base, const DesignTable& design, std::size_t s,
                      bool keep_results, SampleOutcome& outcome) {
  // 1. The run set up from the row: a value or an answer it cannot take refuses the sample.
  std::unique_ptr<ModelRun> run;
  try {
    const SampleSetup setup = sample_setup(base, design, s);
    run = std::make_unique<ModelRun>(setup.header, setup.request,
                                     design.source + " sample " + std::to_string(s));
  } catch (const KaldorError& e) {
    outcome.status = SampleStatus::kRefused;
    outcome.message = e.what();
    return;
  }
  outcome.has_rayleigh = true;
  outcome.rayleigh = summary_reference(run->model()).rayleigh;

  // 2. The whole run; a run whose fields stop being finite keeps the intervals before.
  try {
    run->run_to_end();
  } catch (const RunBrokeDown& e) {
    outcome.status = SampleStatus::kBrokeDown;
    outcome.message = e.what();
  }
  if (keep_results) {
    std::ostringstream text;
    run->write_results(text);
    outcome.results = std::move(text).str();
  }
  if (outcome.status == SampleStatus::kBrokeDown) return;

  // 3. The last interval's numbers as kaldor-export reads them from the results file.
  try {
    outcome.last = last_interval_summary(*run);
    outcome.has_last_interval = true;
    outcome.status = SampleStatus::kOk;
  } catch (const KaldorError& e) {
    outcome.status = SampleStatus::kBrokeDown;
    outcome.message = e.what();
  }
}

}  // namespace

SampleOutcome run_sample(const ModelHeader& base, const DesignTable& design, std::size_t s,
                         bool keep_results) {
  const auto start = std::chrono::steady_clock::now();
  SampleOutcome outcome;
  run_sample_timed(base, design, s, keep_results, outcome);
  outcome.wall_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

}  // namespace kaldor
