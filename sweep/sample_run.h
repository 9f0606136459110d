// One sample of a study, run from start to end: its setup from the design row, the whole run
// (runs/ModelRun), and the numbers of its last interval as kaldor-export gives them for the
// results file the console writes for the same model and answers.
#pragma once

#include <cstddef>
#include <string>

#include "formats/model_header.h"
#include "model/interval_quantities.h"
#include "sweep/design_table.h"

namespace kaldor {

enum class SampleStatus { kOk, kRefused, kBrokeDown };

// "ok", "refused", "broke_down".
const char* status_name(SampleStatus status);

struct SampleOutcome {
  SampleStatus status = SampleStatus::kRefused;
  // The model's Rayleigh number: known for every sample whose run could be set up.
  bool has_rayleigh = false;
  float rayleigh = 0.0F;
  // The last interval's numbers (status ok).
  bool has_last_interval = false;
  IntervalSummary last;
  double wall_ms = 0.0;  // the sample's own wall-clock time, set-up included
  std::string message;   // why the sample was refused or broke down
  std::string results;   // the results file, when asked for (ok and broke_down)
};

// Runs sample s (0-based) of design on base. Every fault of the sample is reported in the
// outcome, never thrown.
SampleOutcome run_sample(const ModelHeader& base, const DesignTable& design, std::size_t s,
                         bool keep_results);

}  // namespace kaldor
