#include "driver/dialogue.h"

#include <cmath>
#include <cstdio>

#include "driver/errors.h"
#include "driver/model_loading.h"

namespace kaldor {

namespace {

constexpr const char* kDeviceList[] = {
    " List of display devices",
    " -----------------------",
    "",
    "Screen :",
    " 93 - Hercules Graphics Card",
    " 99 - Colour Graphics Adapter",
    "",
    "Plotter :",
    "  1 - IBM Graphics Printer (Epson FX-80, etc.)",
    " 20 - HP 7470A",
    " 30 - HP 7475A",
    "",
};

constexpr const char* kPortList[] = {
    "List of I/O ports",
    "-----------------",
    "",
    "  0 - PRN: (default LPT port)",
    "  1 - LPT1:",
    "  2 - LPT2:",
    "  3 - LPT3:",
    "",
    "If you have a serial port:",
    "  Start with speed that it has to be set to",
    "     300, 1200, 2400, 4800, or 9600",
    "  Add 50 for COM2:",
    "  Add 0 for 8 data bits, NO parity",
    "   or 1 for 7 data bits, ODD parity",
    "   or 2 for 7 data bits, EVEN parity",
    "eg  301 = 300 baud, COM1:, odd parity, 7 data bits",
    "  4850 = 4800 baud, COM2:,  no parity, 8 data bits",
    "",
};

// Whole number nearest to v, halves away from zero.
std::int32_t nearest(float v) {
  return static_cast<std::int32_t>(std::round(v));
}

std::string show(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Refuses a survey point outside the section of the model just read.
void check_survey_point(const std::vector<float>& xz, const ModelHeader& header,
                        const ModelState& model) {
  const float x = xz[0];
  const float z = xz[1];
  // The position first: a node number is worked out only for a point inside the section,
  // where it stays near 1..31.
  bool outside = x < 0.0F || x > header.section_width || z < 0.0F || z > header.section_depth;
  if (!outside) {
    std::int32_t column = nearest(x / model.dx * CM_PER_KM) + 1;
    std::int32_t row = nearest(z / model.dz * CM_PER_KM) + 1;
    outside = column < 1 || column > GRID_NODES || row < 1 || row > GRID_NODES;
  }
  if (outside) {
    throw AnswerRefused("the point (" + show(x) + ", " + show(z) +
                        ") km lies outside the section, which is " + show(header.section_width) +
                        " km wide and " + show(header.section_depth) + " km deep");
  }
}

}  // namespace

void start_dialogue(AnswerReader& answers, DialogueState& dialogue) {
  Console& console = answers.console();
  // 1. Title.
  console.line();
  console.line();
  console.line("    KALDOR for the PC");
  console.line();
  // 2-3. Devices. The code is not tested here: the plotting layer reports a bad one.
  for (const char* line : kDeviceList) console.line(line);
  dialogue.device = answers.integer(" Enter number of display device: ", 3, Blanks::ignored);
  // 4-6. The screens drive themselves; every other device needs a port.
  if (dialogue.device == 93 || dialogue.device == 99) {
    dialogue.port = dialogue.device;
  } else {
    for (const char* line : kPortList) console.line(line);
    dialogue.port = answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros);
  }
  // 7. Purpose.
  console.line();
  dialogue.purpose =
      answers.integer(" Enter purpose (plot old file=1,kaldor=0): ", 3, Blanks::as_zeros);
  // 8. Disk prompt: any number or an empty answer; the value is not used.
  console.line();
  console.line("Put disk with data file into drive A");
  console.line("  then hit <RETURN>");
  answers.discard_integer("Put disk with data file into drive A  then hit <RETURN>", 3);
  console.line();
}

void ask_run_questions(AnswerReader& answers, DialogueState& dialogue, ModelHeader& header,
                       ModelState& model) {
  Console& console = answers.console();
  // 1. The model data file, read and checked at once.
  dialogue.input_name =
      answers.name(" Enter data file (filename.ext): ",
                   [&](const std::string& name) { header = load_model_file(name, model); });
  // 2-4. Length and divisions of the run.
  model.total_time = answers.real(" Enter total length of time (FP): ");
  model.interval_count =
      answers.integer(" Enter number of recorded intervals (INT): ", 3, Blanks::as_zeros);
  model.substep_count =
      answers.integer(" Enter number of time sub-steps (INT): ", 5, Blanks::as_zeros);
  // 5. Defaults, then the time step in seconds: multiplied first, then divided by each
  //    count in turn, in 32-bit reals.
  if (model.substep_count == 0) {
    const float default_steps = model.total_time / 170.0F;
    // Only a total typed with a huge exponent gets here; no run could make those sub-steps.
    if (std::fabs(default_steps) >= 2147483648.0F) {
      throw KaldorError("a total time of " + show(model.total_time) +
                        " years needs more sub-steps than a run can count");
    }
    model.substep_count = static_cast<std::int32_t>(default_steps);
  }
  if (model.substep_count < 20) model.substep_count = 20;
  if (model.interval_count == 0) model.interval_count = 1;
  float seconds = model.total_time * SECONDS_PER_YEAR_RUN;
  seconds = seconds / static_cast<float>(model.interval_count);
  model.time_step = seconds / static_cast<float>(model.substep_count);
  // 6-8. Plots wanted.
  console.line(" Do you want...");
  dialogue.flow_plots = answers.integer(
      "   stream lines (3), velocities (2), both (1)      or neither (0)? ", 2, Blanks::as_zeros);
  dialogue.heat_flow_plot =
      answers.integer("   surface heat flow plots ? (Yes=1, No=0) ", 2, Blanks::as_zeros);
  model.record_history =
      answers.integer("   temperature vs. time plot ? (Yes=1, No=0) ", 2, Blanks::as_zeros);
  // 9. Survey points, each within the section.
  if (model.record_history == 1) {
    std::int32_t count = answers.integer(
        "      Enter the number of points for survey      (max=10)(INT): ", 3, Blanks::as_zeros);
    if (count > MAX_SURVEY_POINTS) count = MAX_SURVEY_POINTS;
    if (count < 1) count = 1;
    model.survey_count = count;
    for (std::int32_t p = 1; p <= count; ++p) {
      std::vector<float> xz = answers.free_form(
          "      enter x and z coordinates (km): ", 2,
          [&](const std::vector<float>& v) { check_survey_point(v, header, model); });
      model.survey_x(p) = xz[0];
      model.survey_z(p) = xz[1];
    }
    model.sample_count = 1;
  }
  // 10. The results file, which may not be the model data file.
  dialogue.results_name =
      answers.name(" Enter the OUTPUT file (filename.ext): ", [&](const std::string& name) {
        if (same_file(name, dialogue.input_name)) {
          throw AnswerRefused("the results file may not be the model data file " +
                              dialogue.input_name);
        }
      });
}

void end_program(Console& console) {
  console.line();
  console.line();
  console.line("Stop - Program terminated.");
}

std::string padded_name(const std::string& name) {
  std::string text = name;
  if (text.size() < 12) text.resize(12, ' ');
  return text;
}

}  // namespace kaldor
