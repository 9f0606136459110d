// One recorded interval of the time integration: substep_count sub-steps of the heat
// equation with conduction and transport by the pore fluid, solved column by column.
#pragma once

#include <cstdint>

#include "solver/model_state.h"

namespace kaldor {

constexpr std::int32_t FLOW_REFRESH_PERIOD = 3;

// R(i, j) = (A(i, j - 1) - A(i, j + 1)) / 2 / h at the interior nodes; edges untouched.
void difference_upward(const Field& source, Field& result, float h);

using Column = Array1<float, GRID_NODES>;

// Solves rows 2..30 of one column's tridiagonal system with column_solution(1) = 0 and
// column_solution(31) = bottom_value. coef_lower and coef_rhs are overwritten.
void solve_tridiagonal(Column& coef_lower, const Column& coef_diag, const Column& coef_upper,
                       Column& coef_rhs, Column& column_solution, float bottom_value);

// Advances temperature (and, every third sub-step when permeable, stream_function) by
// substep_count sub-steps of time_step seconds, sampling the survey points after each.
// Returns 0, or the number of the first sub-step that left a temperature or stream-function
// value that is not finite (the interval then stops there).
// With record_history 1, sample sample_count + k holds the survey temperatures after
// sub-step k, and sample_count grows by the number of sub-steps made: substep_count, or k
// when the interval stops at sub-step k (whose samples are kept). A sample number beyond
// survey_record.capacity() is not written.
std::int32_t advance_interval(Field& stream_function, Field& temperature, const Field& conductivity,
                              const float& permeability, const Field& capacity_a,
                              const Field& capacity_b, const IndexField& interface_rows,
                              const float& fluid_capacity_a, const float& fluid_capacity_b,
                              const float& viscosity, const float& dx, const float& dz,
                              const float& time_step, const std::int32_t& substep_count,
                              std::int32_t& sample_count, SurveyRecord& survey_record,
                              const Array1<std::int32_t, MAX_SURVEY_POINTS>& survey_column,
                              const Array1<std::int32_t, MAX_SURVEY_POINTS>& survey_row,
                              const std::int32_t& record_history, const std::int32_t& anomaly_kind,
                              const std::int32_t& open_top, const std::int32_t& survey_count,
                              const float& base_temperature);

}  // namespace kaldor
