// Fuzzes a model data file: read and check it, set up the fields, solve the flow, run one
// short interval with two survey points, and draw every plot of a run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "formats/model_loading.h"
#include "fuzz_pages.h"
#include "model/initial_fields.h"
#include "plots/run_pages.h"
#include "solver/coupled_solver.h"

using namespace kaldor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RecordingSession pages;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  LineReader reader(in, "fuzz.dat");
  auto model = std::make_unique<ModelState>();
  try {
    // 1. Read, convert and check the header, as run mode does.
    load_model_header(reader, *model);
    // 2. A short run: one interval of 3 sub-steps over 100 years, two survey points.
    RunControl& run = model->run;
    run.total_time = 100.0F;
    run.interval_count = 1;
    run.substep_count = 3;
    run.time_step = 100.0F * 31560000.0F / 3.0F;
    Survey& survey = model->survey;
    survey.record_history = true;
    survey.survey_count = 2;
    survey.survey_column(1) = 16;
    survey.survey_row(1) = 16;
    survey.survey_column(2) = 1;
    survey.survey_row(2) = 31;
    survey.survey_record.resize(1 + run.substep_count);
    build_initial_fields(*model);
    for (std::int32_t p = 1; p <= 2; ++p) {
      survey.survey_record(p, 1) =
          model->fields.temperature(survey.survey_column(p), survey.survey_row(p));
    }
    survey.sample_count = 1;
    CoupledSolver solver;
    solver.start(*model);
    const IntervalReport report = solver.advance_interval(*model);
    if (report.broken_substep != 0 || !report.end_solve_finite) return 0;
    // 3. Every plot of a run, each page also through the other devices' encoders.
    const PlotDevice screen(99, 99);
    draw_temperature_page(pages.session(), screen, *model, 100.0F, 100.0F);
    pages.encode_last_page();
    draw_stream_line_page(pages.session(), screen, *model, 100.0F, 0.01F);
    pages.encode_last_page();
    draw_velocity_page(pages.session(), screen, *model, 100.0F);
    pages.encode_last_page();
    draw_heat_flow_page(pages.session(), screen, *model, 100.0F,
                        model->layers.layer_conductivity(1));
    pages.encode_last_page();
    draw_history_page(pages.session(), screen, *model, 100.0F);
    pages.encode_last_page();
  } catch (const KaldorError&) {
    // A refused file or plot: the program reports it and ends with status 1.
  }
  return 0;
}
