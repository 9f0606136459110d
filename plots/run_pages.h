// The result pages of a run: which are drawn, in which order and with which number, their
// kinds as the page files name them, and each page drawn as the console program draws it. The
// console's run and plot modes, the Python module and the browser page all number and draw
// their pages through these, so a page made anywhere is the console's page file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "model/model_state.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

// The flow plots asked for after each interval (the dialogue's answers 3/2/1/0 become these).
enum class FlowPlots { neither, both, velocities, stream_lines };

// The plots a run draws after every interval (the isotherms always; the temperature history
// after the run is the survey's choice).
struct RunPlots {
  FlowPlots flow_plots = FlowPlots::neither;
  bool heat_flow_plot = false;

  bool stream_lines() const {
    return flow_plots == FlowPlots::stream_lines || flow_plots == FlowPlots::both;
  }
  bool velocities() const {
    return flow_plots == FlowPlots::velocities || flow_plots == FlowPlots::both;
  }
};

// The plots of a run of model that asks for every plot: stream lines and velocities (none for
// a section without permeability, which has no flow to draw) and the surface heat flow.
RunPlots every_run_plot(const ModelState& model);

// The pages of a run, in the order run mode draws them: after each interval its isotherms,
// stream lines, velocities and surface heat flow, after the last one the history.
enum class RunPage { temperatures, stream_lines, velocities, heat_flow, history };

// The page's kind as its files are named: "temperatures", "streamlines", "velocities",
// "heatflow", "history".
std::string_view run_page_kind(RunPage page);
// The page of that kind; none for any other name.
std::optional<RunPage> run_page_named(std::string_view kind);

// Isotherms every contour_interval degrees.
void draw_temperature_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval);
// Stream lines every contour_interval.
void draw_stream_line_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval);
void draw_velocity_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                        float model_time);
void draw_heat_flow_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                         float model_time, float surface_conductivity);
void draw_history_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                       float model_time);

// After an interval's block is written: isotherms every 100 degrees, then stream lines
// (every 0.01) and velocities as chosen, then the surface heat flow with the top layer's
// conductivity.
void plot_interval(PlotSession& session, const RunPlots& plots, const PlotDevice& device,
                   const ModelState& model, float model_time);

// After the last interval: the temperature history of the survey points, when recorded.
void plot_after_run(PlotSession& session, const PlotDevice& device, const ModelState& model,
                    float model_time);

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
