// The five result plots. Each draws one complete page, from plot_open to the end-of-plot
// pen code, and changes nothing it is given.
#pragma once

#include <cstdint>

#include "plots/section_frame.h"
#include "solver/model_state.h"

namespace kaldor {

void plot_temperature_contours(const Field& temperature, float model_time, float section_depth,
                               float section_width, float contour_interval, std::int32_t port,
                               std::int32_t device, const AnomalyShape& anomaly);

void plot_stream_lines(const Field& stream_function, float model_time, float section_depth,
                       float section_width, float contour_interval, std::int32_t port,
                       std::int32_t device, const AnomalyShape& anomaly);

// The constant the stream-line plot adds to its copy of the field: one and a half intervals
// above the whole intervals in -min(0, field), so that every shifted value is positive.
float stream_line_shift(const Field& stream_function, float contour_interval);

void plot_velocities(const Field& stream_function, float dx, float dz, float model_time,
                     std::int32_t port, std::int32_t device, const AnomalyShape& anomaly,
                     float section_depth, float section_width);

void plot_surface_heat_flow(const Field& temperature, float section_width, float dz,
                            float surface_conductivity, float model_time, std::int32_t port,
                            std::int32_t device);

void plot_temperature_history(const SurveyRecord& survey_record, std::int32_t sample_count,
                              const Array1<float, MAX_SURVEY_POINTS>& survey_x,
                              const Array1<float, MAX_SURVEY_POINTS>& survey_z, float model_time,
                              std::int32_t survey_count, std::int32_t port, std::int32_t device);

}  // namespace kaldor
