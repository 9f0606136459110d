#include "runs/run_request.h"

#include <cmath>

#include "core/text_lines.h"
#include "formats/admissible_model.h"
#include "formats/model_loading.h"
#include "formats/results_file.h"
#include "model/run_plan.h"

namespace kaldor {

namespace {

void refuse_if(const std::string& fault) {
  if (!fault.empty()) throw RunRefused(fault);
}

}  // namespace

ModelState prepare_run(const ModelHeader& header, const RunRequest& request,
                       const std::string& source) {
  ModelState model;
  check_admissible(header, source);
  load_header(header, source, model);

  // The length and divisions of the run, refused as the console refuses them.
  if (!std::isfinite(request.years)) throw RunRefused("the total time must be a finite number");
  const auto years = static_cast<float>(request.years);
  refuse_if(total_time_fault(years));
  if (request.intervals < 0 || request.intervals > MAX_INTERVALS) {
    refuse_if(request.intervals < 0 ? interval_count_fault(-1)
                                    : "a run records at most " + std::to_string(MAX_INTERVALS) +
                                          " intervals (the results file's count has 3 columns)");
  }
  const auto intervals = static_cast<std::int32_t>(request.intervals);
  // A run longer than the results file's time field holds runs all the same: only writing
  // that file refuses it (ModelRun::write_results), as a run driven from code need not.
  if (request.substeps < 0 || request.substeps > MAX_SUBSTEPS) {
    throw RunRefused("the sub-steps per interval must lie within 0.." +
                     std::to_string(MAX_SUBSTEPS) + " (0 asks for the default)");
  }
  model.run = plan_run(years, intervals, static_cast<std::int32_t>(request.substeps));

  // Survey points, each within the section.
  Survey& survey = model.survey;
  if (!request.survey.empty()) {
    if (request.survey.size() > static_cast<std::size_t>(MAX_SURVEY_POINTS)) {
      throw RunRefused("a run surveys at most " + std::to_string(MAX_SURVEY_POINTS) + " points");
    }
    survey.record_history = true;
    survey.survey_count = static_cast<std::int32_t>(request.survey.size());
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      const SurveyPoint& point = request.survey[static_cast<std::size_t>(p - 1)];
      refuse_if(survey_point_fault(point.x_km, point.z_km, header.section_width,
                                   header.section_depth, model.section));
      survey.survey_x(p) = point.x_km;
      survey.survey_z(p) = point.z_km;
    }
    survey.sample_count = 1;
    refuse_if(history_length_fault(model.run));
  }
  return model;
}

}  // namespace kaldor
