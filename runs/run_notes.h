// The notes on a run's accuracy, the same for every face of KALDOR: the console shows their
// texts on standard error, the Python module raises them as warnings, the page lists them
// and a study keeps their codes. Each has a stable code that programs can test, the numbers
// it names and its text (model/run_warnings.h writes the texts).
//
//   long_substeps     before the first interval: sub-steps long enough to slow transients
//                     (slowdown, substep_years, substeps_needed)
//   lateral_contrast  before the first interval: rock that changes across a column under the
//                     classic contact rule (conductivity_ratio, capacity_ratio)
//   cell_peclet       the first interval whose cell Peclet number is above 10 (peclet)
//   temperature_bounds  the first interval whose temperatures leave the range the surface,
//                     the base and the initial field allow (model/temperature_bounds.h):
//                     (column, row, temperature, bound, tolerance, peclet_across,
//                     peclet_down, slowdown), with its cause and cure
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/interval_quantities.h"
#include "model/model_state.h"
#include "model/temperature_bounds.h"

namespace kaldor {

struct RunNote {
  std::string code;
  std::int32_t interval = 0;  // 0 for a note on the model and its sub-steps
  std::vector<std::pair<std::string, double>> numbers;
  std::string text;

  bool operator==(const RunNote&) const = default;
};

// The notes of a run as it goes.
class RunNotes {
 public:
  // The notes on a model set up for its run (its node properties built, its run planned).
  explicit RunNotes(const ModelState& model);

  // The notes on recorded interval k with its summary row and its fields as the results file
  // holds them, the model standing after it: the cell Peclet number of the first interval
  // above the limit, and the first interval whose temperatures leave their bounds. Kept
  // with the others.
  std::vector<RunNote> after_interval(const IntervalSummary& row, const Fields& fields,
                                      const ModelState& model);

  // Every note so far, in the order raised.
  const std::vector<RunNote>& all() const { return notes_; }

 private:
  std::vector<RunNote> notes_;
  TemperatureBounds bounds_;
  float slowdown_ = 1.0F;
  bool lateral_contrast_ = false;
  bool peclet_noted_ = false;
  bool bounds_noted_ = false;
};

}  // namespace kaldor
