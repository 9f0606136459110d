#include "solver/coupled_solver.h"

namespace kaldor {

namespace {

// Survey temperatures after sub-step k. Samples past the record's end are dropped.
void sample_survey(Survey& survey, const Field& temperature, std::int32_t k) {
  if (survey.record_history && survey.sample_count + k <= survey.survey_record.capacity()) {
    for (std::int32_t p = 1; p <= survey.survey_count; ++p) {
      survey.survey_record(p, survey.sample_count + k) =
          temperature(survey.survey_column(p), survey.survey_row(p));
    }
  }
}

}  // namespace

// The flow solver's iterate is the stream function its last solve delivered. The caller may
// have written model.fields.stream_function since, so every call from outside hands it over
// afresh; within a call only the solver writes it, and the iterate stays valid from solve to
// solve.

// The classic kernels serve the classic grid of 31 x 31 nodes; any other grid takes the
// column-by-column heat step and the direct flow solve, which work on any size.
namespace {
bool classic_grid(const Section& section) {
  return section.nx == GRID_NODES && section.nz == GRID_NODES;
}
}  // namespace

std::int32_t CoupledSolver::start(ModelState& model) {
  flow_.start_from(model.fields.stream_function);
  return solve_flow(model);
}

// One interval (T temperature, psi stream function):
//   for k = 1 .. substep_count                                  run_substeps
//     if the section is permeable and k % 3 == 0:  psi = flow(T)
//     T = heat sub-step(T, psi); survey samples
//   psi = flow(T)                                               the solve at the end
IntervalReport CoupledSolver::advance_interval(ModelState& model) {
  IntervalReport report;
  report.broken_substep = advance_substeps(model);
  if (report.broken_substep != 0) return report;
  report.end_sweeps = solve_flow(model);
  report.end_solve_finite = all_finite(model.fields.stream_function);
  return report;
}

std::int32_t CoupledSolver::advance_substeps(ModelState& model) {
  flow_.start_from(model.fields.stream_function);
  return run_substeps(model);
}

std::int32_t CoupledSolver::solve_flow(ModelState& model) {
  ++flow_solves_;
  const std::int32_t sweeps = classic_grid(model.section)
                                  ? flow_.solve(model.fields, model.section, model.fluid)
                                  : direct_flow_.solve(model.fields, model.section, model.fluid);
  flow_sweeps_ += sweeps;
  return sweeps;
}

// The sub-steps of an interval, from the flow solver's iterate as it stands.
std::int32_t CoupledSolver::run_substeps(ModelState& model) {
  Fields& fields = model.fields;
  Survey& survey = model.survey;
  const RunControl& run = model.run;
  const bool permeable = model.section.permeability != 0.0F;

  // The coefficients that stay fixed through the interval, and those of the flow left by the
  // caller.
  set_up_heat(model);
  follow_flow(fields.stream_function);
  bool flow_finite = all_finite(fields.stream_function);

  // Sub-step k: the flow solved again every third sub-step (k % 3 == 0) of a permeable
  // section, the temperature advanced with the flow as it stands, the survey sampled. A
  // sub-step that leaves a non-finite temperature or stream function ends the interval; its
  // samples were recorded, and sample_count counts them. The stop check, when set, is asked
  // after each sub-step; stopping leaves sample_count as it was.
  for (std::int32_t k = 1; k <= run.substep_count; ++k) {
    if (permeable && k % FLOW_REFRESH_PERIOD == 0) {
      solve_flow(model);
      follow_flow(fields.stream_function);
      flow_finite = all_finite(fields.stream_function);
    }
    const bool temperature_finite = advance_heat(fields.temperature);
    sample_survey(survey, fields.temperature, k);
    if (!flow_finite || !temperature_finite) {
      if (survey.record_history) survey.sample_count = survey.sample_count + k;
      return k;
    }
    if (stop_check_ && stop_check_()) throw RunStopped();
  }

  if (survey.record_history) survey.sample_count = survey.sample_count + run.substep_count;
  return 0;
}

void CoupledSolver::set_up_heat(const ModelState& model) {
  const ModelOptions& options = model.options;
  classic_heat_ = options.contact == ContactRule::classic && options.sides == SideRule::classic &&
                  options.horizontal == HorizontalRule::classic && classic_grid(model.section);
  if (classic_heat_) {
    heat_.set_up(model.properties, model.section, model.fluid, model.anomaly.anomaly_kind,
                 model.run.time_step);
  } else {
    column_heat_.set_up(model.properties, model.section, model.fluid, model.anomaly.anomaly_kind,
                        options, model.run.time_step);
  }
}

void CoupledSolver::follow_flow(const Field& stream_function) {
  if (classic_heat_) {
    heat_.follow_flow(stream_function);
  } else {
    column_heat_.follow_flow(stream_function);
  }
}

bool CoupledSolver::advance_heat(Field& temperature) {
  return classic_heat_ ? heat_.advance(temperature) : column_heat_.advance(temperature);
}

}  // namespace kaldor
