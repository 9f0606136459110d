// A whole run driven from code (a script, a study, a web page): the model data file's header
// and a request in, the recorded intervals out, kept in memory, with the results file the
// console program writes for the same model and answers. It owns everything it works in, so
// runs on different threads share nothing.
//
//   ModelRun run(header, {20000.0, 4, 50, {}}, "body.dat");
//   while (!run.finished()) run.step();
//   run.write_results(out);
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "formats/model_header.h"
#include "formats/results_file.h"
#include "model/model_state.h"
#include "runs/interval_run.h"
#include "runs/run_notes.h"
#include "runs/run_record.h"
#include "runs/run_request.h"
#include "solver/coupled_solver.h"

namespace kaldor {

class ModelRun {
 public:
  // Sets the run up to the initial flow. Throws KaldorError for a model that cannot be
  // represented and RunRefused for a request that cannot be run.
  ModelRun(const ModelHeader& header, const RunRequest& request,
           const std::string& source = "<model>");
  ModelRun(const ModelRun&) = delete;
  ModelRun& operator=(const ModelRun&) = delete;

  // Runs the next recorded interval and keeps its fields; returns its number (1 for the
  // first). Throws RunBrokeDown when the fields stop being finite (the intervals before it stay
  // kept) and KaldorError when every interval has been run.
  std::int32_t step();
  // Runs every interval that is left.
  void run_to_end();

  // Asked between the sub-steps of every interval from now on (an empty function stops
  // asking); when it answers true, step() throws RunStopped and the run stays at its last
  // whole interval, its fields and survey record as they were, to be stepped on as if never
  // stopped. It changes no number of a run it does not stop.
  void set_stop_check(std::function<bool()> check) { solver_.set_stop_check(std::move(check)); }

  bool finished() const { return intervals_.finished(); }
  std::int32_t interval_count() const { return intervals_.interval_count(); }
  std::int32_t intervals_done() const { return intervals_.intervals_done(); }

  const ModelHeader& header() const { return header_; }
  // The model now: its fields are those of the last interval run (or the initial ones), its
  // survey record the temperature history so far.
  const ModelState& model() const { return model_; }
  // Each interval run: the time written with it in the results file and its fields.
  const std::vector<IntervalBlock>& intervals() const { return kept_; }
  // The run's record so far: what every face shows of it (the fields as the results file
  // holds them and what is worked out from them, the notes, the survey history).
  const RunRecord& record() const { return record_; }
  // The time the plots of interval k (1-based) are titled with.
  float plot_time(std::int32_t k) const;
  std::int64_t flow_solves() const { return solver_.flow_solves(); }

  // The results file of the intervals run so far: byte for byte the file the console program
  // writes for the same model and answers once every interval has run.
  void write_results(std::ostream& out) const;

 private:
  ModelHeader header_;
  ModelState model_;
  CoupledSolver solver_;
  IntervalRun intervals_;
  std::vector<IntervalBlock> kept_;
  IntervalRecorder recorder_;
  RunNotes notes_;
  RunRecord record_;
};

// The results file of header followed by the intervals of blocks, as ModelRun::write_results
// writes it: for a copy of a run's intervals kept after the run is gone.
void write_results(std::ostream& out, const ModelHeader& header,
                   const std::vector<IntervalBlock>& blocks);

}  // namespace kaldor
