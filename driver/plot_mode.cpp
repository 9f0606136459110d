/*
 * Redraws an existing results file. The name prompt opens the file and loads its header into the
 * model. Then the interval count is read, and each block in turn is loaded into model.temperature,
 * model.stream_function and dialogue.model_time. For each block, four yes/no questions choose
 * which pages to draw. The file and its reader belong to run_plot_mode and are only set once the
 * header has loaded.
 */
#include "driver/plot_mode.h"

#include <fstream>
#include <memory>

#include "driver/model_header.h"
#include "driver/model_loading.h"
#include "driver/result_pages.h"
#include "driver/results_file.h"

namespace kaldor {

namespace {

// "Yes" is 1; any other answer skips the plot.
bool wants(AnswerReader& answers, const char* prompt) {
  answers.console().line();
  // Any answer other than 1, such as 0 or 2, skips this plot.
  return answers.integer(prompt, 3, Blanks::as_zeros) == 1;
}

// A contour interval or conductivity typed free form; 0 stands for the default.
float positive_value(AnswerReader& answers, const char* prompt, float zero_means,
                     const char* what) {
  // One value, checked by the callback, which refuses a negative value with AnswerRefused.
  std::vector<float> value = answers.free_form(prompt, 1, [&](const std::vector<float>& v) {
    if (v[0] < 0.0F) throw AnswerRefused(std::string("a ") + what + " cannot be negative");
  });
  // A typed 0 picks the caller's default: 100 degrees for isotherms and 0.01 for stream lines, the
  // same intervals run mode uses.
  return value[0] == 0.0F ? zero_means : value[0];
}

}  // namespace

void run_plot_mode(AnswerReader& answers, DialogueState& dialogue, ModelState& model,
                   const std::function<void(const std::string&)>& named) {
  // 1-2. The results file, opened and its header read and converted as soon as it is named.
  std::unique_ptr<std::ifstream> file;
  std::unique_ptr<LineReader> reader;
  dialogue.input_name =
      answers.name(" Enter input file (filename.ext): ", [&](const std::string& name) {
        // The header is loaded inside the callback, before the pointers are moved in, so file and
        // reader are only set after load_model_header returns.
        auto in = std::make_unique<std::ifstream>(open_input_file(name, "results file"));
        auto lines = std::make_unique<LineReader>(*in, name);
        load_model_header(*lines, model);
        file = std::move(in);
        reader = std::move(lines);
      });
  // Reports the accepted name to the caller.
  named(dialogue.input_name);

  // 3. Interval count.
  const std::int32_t count = read_interval_count(*reader);

  // 4. Every block: read it, then ask for each plot.
  for (std::int32_t k = 1; k <= count; ++k) {
    // Block k is named by its number in error reports. Each block replaces the model's fields and
    // the time of the previous one.
    read_interval_block(*reader, k, dialogue.model_time, model.temperature, model.stream_function);

    if (wants(answers, " Do you want temperature contours plotted?     (Yes=1, No=0) ")) {
      // The drawing routines read the interval from dialogue, so it is set before each page.
      dialogue.contour_interval =
          positive_value(answers, "    Enter contour interval (FP): ", 100.0F, "contour interval");
      draw_temperature_page(dialogue, model);
    }
    if (wants(answers, " Do you want stream lines plotted?             (Yes=1, No=0) ")) {
      dialogue.contour_interval =
          positive_value(answers, "    Enter contour interval (FP): ", 0.01F, "contour interval");
      draw_stream_line_page(dialogue, model);
    }
    if (wants(answers, " Do you want velocities plotted?               (Yes=1, No=0) ")) {
      draw_velocity_page(dialogue, model);
    }
    if (wants(answers, " Do you want surface heat flow plotted?        (Yes=1, No=0) ")) {
      // The conductivity is not checked. Like the layer conductivities, it is taken in thousandths
      // and scaled by 0.001, e.g. 25 becomes 0.025.
      std::vector<float> typed = answers.free_form("    Enter surface conductivity (FP): ", 1);
      dialogue.contour_interval = typed[0];
      draw_heat_flow_page(dialogue, model, dialogue.contour_interval * 0.001F);
    }
  }
}

}  // namespace kaldor
