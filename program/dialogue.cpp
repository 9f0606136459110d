#include "program/dialogue.h"

#include "core/errors.h"
#include "core/text_lines.h"
#include "formats/free_format_hint.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "model/run_plan.h"
#include "program/answer_notes.h"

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

// Turns a fault found by the model's own checks into the refusal of an answer.
void refuse_if(const std::string& fault) {
  if (!fault.empty()) throw AnswerRefused(fault);
}

void note_free_format(Console& console, const std::string& model_file) {
  if (const auto hint = free_format_hint(model_file)) console.note(*hint);
}

// How the notes on answers word the numbers of each question (program/answer_notes.h).
std::string counted(const std::string& number, const char* one, const char* many) {
  return number + " " + (number == "1" ? one : many);
}
std::string device_words(const std::string& number) {
  return "device " + number;
}
std::string port_words(const std::string& number) {
  return "port " + number;
}
std::string purpose_words(const std::string& number) {
  return number + (number == "1" ? ", meaning plot an old file" : ", meaning run a model");
}
std::string years_words(const std::string& number) {
  return counted(number, "year", "years");
}
std::string intervals_words(const std::string& number) {
  return counted(number, "interval", "intervals");
}
std::string substeps_words(const std::string& number) {
  return counted(number, "sub-step", "sub-steps");
}
std::string flow_plots_words(const std::string& number) {
  const char* meaning = number == "3"   ? "stream lines"
                        : number == "2" ? "velocities"
                        : number == "1" ? "both"
                                        : "neither";
  return number + ", meaning " + meaning;
}
std::string survey_points_words(const std::string& number) {
  return counted(number, "survey point", "survey points");
}

}  // namespace

FlowPlots flow_plots_from_answer(std::int32_t answer) {
  switch (answer) {
    case 3:
      return FlowPlots::stream_lines;
    case 2:
      return FlowPlots::velocities;
    case 1:
      return FlowPlots::both;
    default:
      return FlowPlots::neither;
  }
}

void start_dialogue(AnswerReader& answers, DialogueState& dialogue) {
  Console& console = answers.console();
  // 1. Title.
  console.line();
  console.line();
  console.line("    KALDOR for the PC");
  console.line();
  // 2. Devices. The code is not tested here: the plotting layer reports a bad one.
  for (const char* line : kDeviceList) console.line(line);
  const std::int32_t device =
      answers.integer(" Enter number of display device: ", 3, Blanks::ignored, {}, device_words);
  // 3. The screens drive themselves; every other device needs a port.
  std::int32_t port = device;
  if (!is_screen(device)) {
    for (const char* line : kPortList) console.line(line);
    port = answers.integer(" Enter I/O port: ", 4, Blanks::as_zeros, {}, port_words);
  }
  // The two answers, decoded once for every plot of the program.
  dialogue.output = PlotDevice(device, port);
  // 4. Purpose: 1 draws an old results file, anything else runs a model.
  console.line();
  const std::int32_t purpose = answers.integer(" Enter purpose (plot old file=1,kaldor=0): ", 3,
                                               Blanks::as_zeros, {}, purpose_words);
  dialogue.purpose = purpose == 1 ? Purpose::plot_old_file : Purpose::run_model;
  // 5. Disk prompt: any number or an empty answer; the value is not used. Its two lines are
  //    whole lines, so with piped input no line end is owed after the answer.
  console.line();
  answers.discard_integer("Put disk with data file into drive A\n  then hit <RETURN>\n",
                          "Put disk with data file into drive A  then hit <RETURN>", 3);
  console.line();
}

void ask_run_questions(AnswerReader& answers, DialogueState& dialogue, ModelHeader& header,
                       ModelState& model) {
  Console& console = answers.console();
  RunControl& run = model.run;
  Survey& survey = model.survey;
  // 1. The model data file, read and checked at once. A file that looks written in free
  //    format is read by its columns all the same; a note says how, before any report of
  //    what the reading found wrong.
  dialogue.input_name =
      answers.name(" Enter data file (filename.ext): ", [&](const std::string& name) {
        try {
          header = load_model_file(name, model);
        } catch (const KaldorError&) {
          note_free_format(console, name);
          throw;
        }
        note_free_format(console, name);
        refuse_if(results_grid_fault(header));
      });
  // 2. Length and divisions of the run.
  //    A total of 0 years gives a time step of 0: the run could not advance.
  //    The total must move the run forwards, and the results file must be able to write the
  //    time of every interval, checked again once the count is known.
  run.total_time = answers.real(
      " Enter total length of time (FP): ",
      [](float total) {
        refuse_if(total_time_fault(total));
        refuse_if(block_times_fault(total, 1));
      },
      years_words);
  const std::int32_t interval_count = answers.integer(
      " Enter number of recorded intervals (INT): ", 3, Blanks::as_zeros,
      [&](std::int32_t count) {
        refuse_if(interval_count_fault(count));
        refuse_if(block_times_fault(run.total_time, count));
      },
      intervals_words);
  const std::int32_t substep_count = answers.integer(" Enter number of time sub-steps (INT): ", 5,
                                                     Blanks::as_zeros, {}, substeps_words);
  // 3. The counts with their defaults, and the length of a sub-step.
  run = plan_run(run.total_time, interval_count, substep_count);
  // 4. Plots wanted; each answer 1 means yes.
  console.line(" Do you want...");
  dialogue.plots.flow_plots = flow_plots_from_answer(
      answers.integer("   stream lines (3), velocities (2), both (1)      or neither (0)? ", 2,
                      Blanks::as_zeros, {}, flow_plots_words));
  dialogue.plots.heat_flow_plot = answers.integer("   surface heat flow plots ? (Yes=1, No=0) ", 2,
                                                  Blanks::as_zeros, {}, yes_or_no) == 1;
  survey.record_history = answers.integer("   temperature vs. time plot ? (Yes=1, No=0) ", 2,
                                          Blanks::as_zeros, {}, yes_or_no) == 1;
  // 5. Survey points, each within the section.
  if (survey.record_history) {
    std::int32_t count =
        answers.integer("      Enter the number of points for survey      (max=10)(INT): ", 3,
                        Blanks::as_zeros, {}, survey_points_words);
    if (count > MAX_SURVEY_POINTS) count = MAX_SURVEY_POINTS;
    if (count < 1) count = 1;
    survey.survey_count = count;
    for (std::int32_t p = 1; p <= count; ++p) {
      std::vector<float> xz = answers.free_form(
          "      enter x and z coordinates (km): ", 2, [&](const std::vector<float>& v) {
            refuse_if(survey_point_fault(v[0], v[1], header.section_width, header.section_depth,
                                         model.section));
          });
      survey.survey_x(p) = xz[0];
      survey.survey_z(p) = xz[1];
    }
    survey.sample_count = 1;
  }
  // 6. The results file, which may not be the model data file.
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
