// The console dialogue: the start shared by both modes (device, port, purpose, disk
// prompt), the questions of run mode with their clamps and defaults, and the end.
#pragma once

#include <cstdint>
#include <string>

#include "formats/model_header.h"
#include "model/model_state.h"
#include "plots/run_pages.h"
#include "plotting/device_codes.h"
#include "program/answers.h"

namespace kaldor {

enum class Purpose { run_model, plot_old_file };

// The flow plots of a run (plots/run_pages.h): the answer 3 stream lines, 2 velocities, 1
// both, any other neither.
FlowPlots flow_plots_from_answer(std::int32_t answer);

// What the dialogue decides for the life of the program, beside the model.
struct DialogueState {
  PlotDevice output;  // the device and port of every plot
  Purpose purpose = Purpose::run_model;
  std::string input_name;    // the model data file (run mode) or results file (plot mode)
  std::string results_name;  // run mode
  RunPlots plots;            // run mode
};

// Title, device and port lists, purpose and disk prompt.
void start_dialogue(AnswerReader& answers, DialogueState& dialogue);

// The questions of run mode. The model data file is read and checked as soon as its name
// is given (header and model receive it); survey points are checked against its section.
void ask_run_questions(AnswerReader& answers, DialogueState& dialogue, ModelHeader& header,
                       ModelState& model);

// Two empty lines and "Stop - Program terminated.".
void end_program(Console& console);

// The name as the closing line shows it: padded with blanks to 12 characters.
std::string padded_name(const std::string& name);

}  // namespace kaldor
