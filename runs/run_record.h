// The record of a run that every face of KALDOR reads: the console program, kaldor-export,
// the Python module, the study runner and the page. For each recorded interval the fields as
// the results file holds them, the fluid's velocities and each column's surface heat flow
// worked out from those fields, and the summary row that kaldor-export writes for them; the
// notes raised on the run; the survey points' history; the model and the request it ran
// with. What one face shows of a run, every other face shows alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/grid.h"
#include "formats/model_header.h"
#include "model/interval_quantities.h"
#include "model/model_state.h"
#include "model/surface_heat_flow.h"
#include "runs/run_notes.h"
#include "runs/run_request.h"

namespace kaldor {

struct IntervalRecord {
  IntervalSummary summary;        // its number, the time of its block and kaldor-export's row
  float plot_time = 0.0F;         // years, the time its pages are titled with
  Fields fields;                  // as the results file holds them
  NodeVelocities velocities;      // cm per year, of those fields
  Line<float> surface_heat_flow;  // HFU, each column
};

// The survey points' temperature history: samples[p][m] is kept sample m of point p, at
// years[m] after the start (every sample of the run, or for a long run samples spread evenly
// over it).
struct SurveyHistory {
  std::vector<std::vector<float>> samples;
  std::vector<double> years;
};

struct RunRecord {
  ModelHeader header;  // the model as read, its options included
  RunRequest request;
  std::vector<RunNote> notes;
  std::vector<IntervalRecord> intervals;
  SurveyHistory survey;
};

// What a run's intervals are recorded against: its summary's reference numbers and how its
// surface heat flow is read.
class IntervalRecorder {
 public:
  // model: converted and set up for its run (node properties built).
  explicit IntervalRecorder(const ModelState& model);

  // The record of interval k of the model as it stands after it, its block written at
  // block_time and its pages titled plot_time (years).
  IntervalRecord record(std::int32_t k, float block_time, float plot_time,
                        const ModelState& model) const;

  const SummaryReference& reference() const { return reference_; }

 private:
  SummaryReference reference_;
};

// The survey history a model holds so far.
SurveyHistory survey_history(const ModelState& model);

}  // namespace kaldor
