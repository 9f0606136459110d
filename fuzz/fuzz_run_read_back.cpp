// Fuzzes a run followed by reading its results file back. The input's first three lines are
// the answers to the total time, the number of intervals and the number of sub-steps; the
// rest is the model data file. The run mode's questions are asked as the program asks them
// (no plots beyond the isotherms, which go to no device), the run is made when it is short,
// and then whatever the run wrote and reports as kept (every interval when it ends well, the
// intervals before the one that broke down otherwise) must read back:
//  - as plot mode reads it: the header as the run read it, the interval count, and every
//    kept block, at its time and, for the last interval of a complete run, with the fields
//    the run ended with, to the written precision;
//  - through kaldor-export: a summary row for every kept interval, status 0 for a complete
//    file and 1 (an early end) otherwise, no temporary file left, no raw control byte in a
//    message.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/plot_output_error.h"
#include "export/command_line.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "fuzz_pages.h"
#include "fuzz_support.h"
#include "model/initial_fields.h"
#include "model/run_plan.h"
#include "model/temperature_bounds.h"
#include "program/dialogue.h"
#include "program/run_sequence.h"

using namespace kaldor;
using fuzz::fail;
namespace fs = std::filesystem;

namespace {

// Sub-steps of a run made at most, to keep one input fast.
constexpr std::int64_t MAX_SUBSTEPS_RUN = 120;

// The intervals a run that broke down reports as kept; -1 when the message reports no
// breakdown.
std::int32_t kept_by_breakdown(const std::string& message) {
  if (message.rfind("the run broke down in interval ", 0) != 0) return -1;
  const std::size_t at = message.find("intervals 1 to ");
  return at == std::string::npos ? 0 : std::atoi(message.c_str() + at + 15);
}

bool within(float read, float used, std::int32_t decimals) {
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  const double step = std::fabs(static_cast<double>(std::nextafter(read, INFINITY) - read)) +
                      std::fabs(static_cast<double>(read - std::nextafter(read, -INFINITY)));
  return std::fabs(static_cast<double>(read) - static_cast<double>(used)) <= half_unit + step;
}

bool only_printable_lines(const std::string& text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c != '\n' && (code < 0x20 || code >= 0x7F)) return false;
  }
  return true;
}

// Plot mode's reading of the file: everything the run kept, with the values it used.
void check_plot_mode_reading(const ModelHeader& header, const ModelState& model,
                             std::int32_t kept) {
  std::ifstream in("fuzz.res");
  LineReader reader(in, "fuzz.res");
  try {
    auto read = std::make_unique<ModelState>();
    if (load_model_header(reader, *read) != header) fail("the header reads back changed");
    if (read_interval_count(reader) != model.run.interval_count)
      fail("the count reads back changed");
    for (std::int32_t k = 1; k <= kept; ++k) {
      const IntervalBlock block = read_interval_block(reader, k);
      if (!within(block.time_years, block_time(model.run, k), 1)) {
        fail("the time of block " + std::to_string(k) + " reads back changed");
      }
      if (k < model.run.interval_count) continue;
      for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
        for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
          if (!within(block.fields.temperature(i, j), model.fields.temperature(i, j), 2) ||
              !within(block.fields.stream_function(i, j), model.fields.stream_function(i, j), 4)) {
            fail("the last block's fields read back changed");
          }
        }
      }
    }
  } catch (const KaldorError& e) {
    fail(std::string("plot mode cannot read what the run kept: ") + e.what());
  }
}

// The export of the file: a row for every kept interval, and nothing left behind.
void check_export(const ModelState& model, std::int32_t kept) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_export_command({"--out", "export", "fuzz.res"}, out, err, "fuzz");
  const bool complete = kept >= model.run.interval_count;
  if (status != (complete ? 0 : 1))
    fail("the export ends with status " + std::to_string(status) + ": " + err.str());
  if (!only_printable_lines(err.str())) fail("a raw control byte in the export's message");
  std::int32_t rows = -1;  // the table's title line is not a row
  for (const char c : out.str()) rows += c == '\n' ? 1 : 0;
  if (rows != kept) {
    fail("the export has " + std::to_string(rows) + " rows for " + std::to_string(kept) +
         " kept intervals: " + err.str());
  }
  for (const auto& entry : fs::directory_iterator("export")) {
    if (entry.path().extension() == ".part") fail("the export left " + entry.path().string());
  }
}

// The kept intervals against the bounds of the model as the results file holds it: every
// temperature finite, and a note wherever one lies beyond the bounds.
void check_bounds(std::int32_t kept, const std::string& notes) {
  std::ifstream in("fuzz.res");
  LineReader reader(in, "fuzz.res");
  auto model = std::make_unique<ModelState>();
  load_model_header(reader, *model);
  read_interval_count(reader);
  auto set_up = std::make_unique<ModelState>(*model);
  build_initial_fields(*set_up);
  const TemperatureBounds bounds = temperature_bounds(*set_up);
  bool beyond = false;
  for (std::int32_t k = 1; k <= kept; ++k) {
    const IntervalBlock block = read_interval_block(reader, k);
    if (!all_finite(block.fields.temperature)) fail("a successful run kept a non-finite value");
    const float* t = block.fields.temperature.data();
    const auto [low, high] = std::minmax_element(t, t + block.fields.temperature.count());
    beyond = beyond || bounds.excursion(*low, *high) > 0.0F;
  }
  if (beyond && notes.find("temperatures left their physical bounds") == std::string::npos) {
    fail("temperatures left their bounds and no note said so");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::enter_working_folder("read-back");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // 1. The three answers, then the model data file.
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string answers;
  for (std::int32_t n = 0; n < 3; ++n) {
    std::string line;
    if (!std::getline(input, line)) return 0;
    answers += line + "\n";
  }
  std::ostringstream model_text;
  model_text << input.rdbuf();
  std::error_code ec;
  fs::remove("fuzz.res", ec);
  fs::remove_all("export", ec);
  std::ofstream("fuzz.dat", std::ios::binary) << model_text.str();

  // 2. The run mode's questions as the program asks them, and the run when it is short.
  std::istringstream in("fuzz.dat\n" + answers + "0\n0\n0\nfuzz.res\n");
  std::ostream out(nullptr);
  std::ostringstream notes;
  Console console(in, out, false, notes);
  AnswerReader reader(console);
  DialogueState dialogue;
  ModelHeader header;
  auto model = std::make_unique<ModelState>();
  try {
    ask_run_questions(reader, dialogue, header, *model);
  } catch (const KaldorError&) {
    return 0;  // a refused model or answer: nothing is written
  }
  const RunControl& run = model->run;
  if (static_cast<std::int64_t>(run.interval_count) * run.substep_count > MAX_SUBSTEPS_RUN)
    return 0;
  std::int32_t kept = run.interval_count > 0 ? run.interval_count : 0;
  fuzz::RecordingSession pages;
  try {
    run_sequence(console, pages.session(), dialogue, header, *model);
  } catch (const KaldorError& e) {
    kept = kept_by_breakdown(e.what());
    if (kept < 0) return 0;  // a failure that reports nothing kept
  } catch (const PlotOutputError&) {
    return 0;
  }

  // 3. What the run kept, read back by both readers.
  check_plot_mode_reading(header, *model, kept);
  check_export(*model, kept);
  // 4. A run that ends as a success holds finite temperatures inside their physical bounds,
  //    or says where they left them.
  if (kept == model->run.interval_count) check_bounds(kept, notes.str());
  return 0;
}
