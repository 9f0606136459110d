// The console dialogue: the start shared by both modes (device, port, purpose, disk
// prompt), the questions of run mode with their clamps and defaults, and the end.
#pragma once

#include <cstdint>
#include <string>

#include "driver/answers.h"
#include "driver/model_header.h"
#include "solver/model_state.h"

namespace kaldor {

// The dialogue and run state kept beside the model state for the life of the program.
struct DialogueState {
  std::int32_t device = 0;
  std::int32_t port = 0;
  std::int32_t purpose = 0;         // 1 = plot mode; anything else = run mode
  std::string input_name;           // the model data file (run mode) or results file (plot mode)
  std::string results_name;         // run mode
  std::int32_t flow_plots = 0;      // 3 stream lines, 2 velocities, 1 both, other: neither
  std::int32_t heat_flow_plot = 0;  // 1 = surface heat flow after every interval
  float model_time = 0.0F;          // years; the time of the interval being drawn
  float contour_interval = 0.0F;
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
