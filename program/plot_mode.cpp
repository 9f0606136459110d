#include "program/plot_mode.h"

#include <fstream>
#include <memory>

#include "formats/model_header.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "plots/run_pages.h"
#include "program/answer_notes.h"

namespace kaldor {

namespace {

// "Yes" is 1; any other answer skips the plot.
bool wants(AnswerReader& answers, const char* prompt) {
  answers.console().line();
  return answers.integer(prompt, 3, Blanks::as_zeros, {}, yes_or_no) == 1;
}

// A contour interval typed free form; 0 stands for the default. Any other value, negative
// included, is drawn with as the contouring rules give it.
float contour_interval(AnswerReader& answers, float zero_means) {
  const std::vector<float> value = answers.free_form("    Enter contour interval (FP): ", 1);
  return value[0] == 0.0F ? zero_means : value[0];
}

}  // namespace

void run_plot_mode(AnswerReader& answers, PlotSession& session, DialogueState& dialogue,
                   ModelState& model, const std::function<void(const std::string&)>& named) {
  // 1. The results file, opened and its header read and converted as soon as it is named.
  std::unique_ptr<std::ifstream> file;
  std::unique_ptr<LineReader> reader;
  dialogue.input_name =
      answers.name(" Enter input file (filename.ext): ", [&](const std::string& name) {
        auto in = std::make_unique<std::ifstream>(open_input_file(name, "results file"));
        auto lines = std::make_unique<LineReader>(*in, name);
        load_model_header(*lines, model);
        file = std::move(in);
        reader = std::move(lines);
      });
  named(dialogue.input_name);

  // 2. Interval count.
  const std::int32_t count = read_interval_count(*reader);

  // 3. Every block: read it, then ask for each plot.
  const PlotDevice& device = dialogue.output;
  for (std::int32_t k = 1; k <= count; ++k) {
    const IntervalBlock block = read_interval_block(*reader, k);
    model.fields = block.fields;
    const float model_time = block.time_years;

    if (wants(answers, " Do you want temperature contours plotted?     (Yes=1, No=0) ")) {
      const float interval = contour_interval(answers, 100.0F);
      draw_temperature_page(session, device, model, model_time, interval);
    }
    if (wants(answers, " Do you want stream lines plotted?             (Yes=1, No=0) ")) {
      const float interval = contour_interval(answers, 0.01F);
      draw_stream_line_page(session, device, model, model_time, interval);
    }
    if (wants(answers, " Do you want velocities plotted?               (Yes=1, No=0) ")) {
      draw_velocity_page(session, device, model, model_time);
    }
    if (wants(answers, " Do you want surface heat flow plotted?        (Yes=1, No=0) ")) {
      // The conductivity is typed in thousandths, as in the model data file.
      const std::vector<float> typed =
          answers.free_form("    Enter surface conductivity (FP): ", 1);
      draw_heat_flow_page(session, device, model, model_time, typed[0] * 0.001F);
    }
  }
}

}  // namespace kaldor
