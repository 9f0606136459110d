// Which result plots are drawn in run mode, when, and with which contour interval or
// conductivity: the plots of every recorded interval and the history after the run.
#pragma once

#include <cstdint>

#include "model/model_state.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"
#include "program/dialogue.h"

namespace kaldor {

// After an interval's block is written: isotherms every 100 degrees, then stream lines
// (every 0.01) and velocities as chosen, then the surface heat flow with the top layer's
// conductivity.
void plot_interval(PlotSession& session, const RunPlots& plots, const PlotDevice& device,
                   const ModelState& model, float model_time);

// After the last interval: the temperature history of the survey points, when recorded.
void plot_after_run(PlotSession& session, const PlotDevice& device, const ModelState& model,
                    float model_time);

// The pages of a run, in the order run mode draws them: after each interval its isotherms,
// stream lines, velocities and surface heat flow, after the last one the history.
enum class RunPage { temperatures, stream_lines, velocities, heat_flow, history };

// One page drawn as run mode draws it (the same contour interval or conductivity), whatever
// the plots chosen: for a front end that shows a run's pages one at a time.
void plot_run_page(PlotSession& session, RunPage page, const PlotDevice& device,
                   const ModelState& model, float model_time);

// The number run mode gives `page` of interval k (1-based) among the pages of a run of
// interval_count intervals that draws `plots` after every interval and the history when
// `history` is true (its page files count from 001, and a page's SVG text depends on its
// number); 0 when that run draws no such page.
std::int32_t run_page_number(const RunPlots& plots, bool history, std::int32_t interval_count,
                             RunPage page, std::int32_t k);

}  // namespace kaldor
