// Fuzzes the dialogue: the input is the answers, piped. The example model files and a
// results file lie in a working folder of the target's own. Run mode asks every question and
// runs the model when the run is short and the results file is named fuzz.res (no other
// file is written); plot mode draws the results file named, recording its pages. Answers
// holding a '/' are skipped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <istream>
#include <memory>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/plot_output_error.h"
#include "fuzz_pages.h"
#include "fuzz_support.h"
#include "program/dialogue.h"
#include "program/plot_mode.h"
#include "program/run_sequence.h"

using namespace kaldor;

namespace {

// Sub-steps of a run made at most, to keep one input fast.
constexpr std::int64_t MAX_SUBSTEPS_RUN = 200;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  namespace fs = std::filesystem;
  fuzz::enter_working_folder("dialogue");
  const fs::path folder = fuzz::working_folder();
  const fs::path source(KALDOR_SOURCE_DIR);
  for (const auto& entry : fs::directory_iterator(source / "examples")) {
    if (entry.path().extension() == ".dat") {
      fs::copy_file(entry.path(), folder / entry.path().filename());
    }
  }
  fs::copy_file(source / "fuzz" / "data" / "body.res", folder / "body.res");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // File names stay in the working folder: a path could name a device that never ends or
  // blocks (the program reads what the user names; the fuzzer should not wander).
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.find('/') != std::string::npos) return 0;
  fuzz::RecordingSession pages;
  std::istringstream in(input);
  std::ostream out(nullptr);  // the dialogue's text, and its notes, go nowhere
  Console console(in, out, false, out);
  AnswerReader answers(console);
  DialogueState dialogue;
  auto model = std::make_unique<ModelState>();
  try {
    start_dialogue(answers, dialogue);
    if (dialogue.purpose == Purpose::plot_old_file) {
      run_plot_mode(answers, pages.session(), dialogue, *model, [](const std::string&) {});
    } else {
      ModelHeader header;
      ask_run_questions(answers, dialogue, header, *model);
      const std::int64_t substeps =
          static_cast<std::int64_t>(model->run.interval_count) * model->run.substep_count;
      if (dialogue.results_name == "fuzz.res" && substeps <= MAX_SUBSTEPS_RUN) {
        run_sequence(console, pages.session(), dialogue, header, *model);
      }
    }
  } catch (const KaldorError&) {
    // Refused answers and files end the program with status 1.
  } catch (const PlotOutputError&) {
  }
  return 0;
}
