// Fuzzes plot mode's reading of a results file and its pages. The input's first line holds
// the answers plot mode would ask for: the isotherm interval, the stream-line interval and
// the surface conductivity in thousandths (free form; 0 stands for the default); the rest is
// the results file. Every block is read; the first two are drawn with all four plots (the
// device encoders are left to the model file's target, to keep this one fast).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "fuzz_pages.h"
#include "plots/run_pages.h"
#include "program/answers.h"

using namespace kaldor;

namespace {

// The blocks drawn at most, to keep one input fast.
constexpr std::int32_t MAX_BLOCKS_DRAWN = 2;

float or_default(float value, float zero_means) {
  return value == 0.0F ? zero_means : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RecordingSession pages;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  // 1. The answers.
  std::string first;
  std::getline(in, first);
  std::vector<float> answers;
  try {
    free_form_numbers(first, answers);
  } catch (const AnswerRefused&) {
    return 0;
  }
  answers.resize(3, 0.0F);
  const float isotherm_interval = or_default(answers[0], 100.0F);
  const float stream_interval = or_default(answers[1], 0.01F);
  const float conductivity = answers[2] * 0.001F;

  // 2. The results file, read and drawn as plot mode does.
  LineReader reader(in, "fuzz.res");
  auto model = std::make_unique<ModelState>();
  const PlotDevice screen(99, 99);
  try {
    load_model_header(reader, *model);
    const std::int32_t count = read_interval_count(reader);
    for (std::int32_t k = 1; k <= count; ++k) {
      const IntervalBlock block = read_interval_block(reader, k);
      if (k > MAX_BLOCKS_DRAWN) continue;
      model->fields = block.fields;
      draw_temperature_page(pages.session(), screen, *model, block.time_years, isotherm_interval);
      draw_stream_line_page(pages.session(), screen, *model, block.time_years, stream_interval);
      draw_velocity_page(pages.session(), screen, *model, block.time_years);
      draw_heat_flow_page(pages.session(), screen, *model, block.time_years, conductivity);
    }
  } catch (const KaldorError&) {
    // A refused file or plot: the program reports it and ends with status 1.
  }
  return 0;
}
