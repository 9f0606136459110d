// A run as far as it has gone, kept apart from the run itself: what a script holds on to after
// a run or between the steps of one. The intervals keep the fields as the run computed them
// (the console program draws its pages from these); the results file holds them rounded to
// its columns, and read back they are what plot mode and kaldor-export work from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/model_header.h"
#include "formats/results_file.h"
#include "model/model_state.h"
#include "runs/model_run.h"

namespace kaldor {

struct KeptRun {
  ModelHeader header;
  std::string source;      // the model's name in messages: its file's name, or "<text>"
  std::string model_file;  // the model data file it was read from; empty for a model text
  // The model after the last interval kept: its section, layers, fluid, anomaly, run control
  // and survey record so far (the fields are those of the last interval).
  ModelState model;
  // Each interval run: the time its block carries in the results file, and its fields.
  std::vector<IntervalBlock> intervals;
  // The run's record, as every face reads it.
  RunRecord record;
};

// A copy of what run has run so far.
std::shared_ptr<KeptRun> record_run(const ModelRun& run, const std::string& source,
                                    const std::string& model_file);

// The results file of the record, byte for byte the console program's for the same model
// and answers once every interval has run.
std::string results_text(const KeptRun& record);

}  // namespace kaldor
