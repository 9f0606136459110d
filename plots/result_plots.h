// The five result plots. Each draws one complete page on the device, from plot_open to the
// end-of-plot pen code, and changes nothing it is given.
#pragma once

#include "core/grid.h"
#include "model/anomaly.h"
#include "model/section.h"
#include "model/surface_heat_flow.h"
#include "model/survey.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

// Isotherms every contour_interval degrees over the section, with the anomaly's outline.
void plot_temperature_contours(PlotSession& session, const Field& temperature, float model_time,
                               const Section& section, float contour_interval,
                               const PlotDevice& device, const Anomaly& anomaly);

// Stream lines every contour_interval (cm2/s) over the section, with the anomaly's outline.
void plot_stream_lines(PlotSession& session, const Field& stream_function, float model_time,
                       const Section& section, float contour_interval, const PlotDevice& device,
                       const Anomaly& anomaly);

// The constant the stream-line plot adds to its copy of the field: one and a half intervals
// above the whole intervals in -min(0, field), so that every shifted value is positive (for
// a positive interval; a negative one follows the same formula).
float stream_line_shift(const Field& stream_function, float contour_interval);

// An arrow for the fluid's velocity at every second interior node.
void plot_velocities(PlotSession& session, const Field& stream_function, float model_time,
                     const Section& section, const PlotDevice& device, const Anomaly& anomaly);

// The heat flow through the surface across the section, in HFU.
void plot_surface_heat_flow(PlotSession& session, const Field& temperature, float model_time,
                            const Section& section, const SurfaceConduction& reading,
                            const PlotDevice& device);
// The same with the classic reading of this surface conductivity (cal/(cm s C)).
void plot_surface_heat_flow(PlotSession& session, const Field& temperature, float model_time,
                            const Section& section, float surface_conductivity,
                            const PlotDevice& device);

// The temperature of every survey point against time, over the whole run.
void plot_temperature_history(PlotSession& session, const Survey& survey, float model_time,
                              const PlotDevice& device);

}  // namespace kaldor
