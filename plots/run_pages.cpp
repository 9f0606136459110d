/*
 * Gives each RunPage its page-file kind and draws each page through one dispatcher, plot_run_page,
 * which fixes every page's settings: isotherms every 100 degrees, stream lines every 0.01 and the
 * heat flow with layer 1's conductivity. Each draw_*_page function names the session's next page
 * before its plot opens that page. plot_interval and plot_after_run pick the pages a run draws.
 * run_page_number rebuilds plot_interval's order to number a page without drawing it, so the two
 * must list the interval pages in the same order.
 */
#include "plots/run_pages.h"

#include <array>

#include "plots/result_plots.h"

namespace kaldor {

namespace {

// The order must follow the RunPage enumerators, because run_page_kind and run_page_named convert
// between the two by index.
constexpr std::array<std::string_view, 5> PAGE_KINDS = {"temperatures", "streamlines", "velocities",
                                                        "heatflow", "history"};

}  // namespace

RunPlots every_run_plot(const ModelState& model) {
  RunPlots plots;
  // Only an exact zero permeability drops both flow plots; any other value, negative included,
  // asks for both.
  plots.flow_plots = model.section.permeability == 0.0F ? FlowPlots::neither : FlowPlots::both;
  plots.heat_flow_plot = true;
  return plots;
}

std::string_view run_page_kind(RunPage page) {
  // The page must be one of the five enumerators, since its value indexes the array directly.
  return PAGE_KINDS[static_cast<std::size_t>(page)];
}

std::optional<RunPage> run_page_named(std::string_view kind) {
  for (std::size_t p = 0; p < PAGE_KINDS.size(); ++p) {
    // The match is exact and case-sensitive, so "Heatflow" or " history" give nullopt.
    if (kind == PAGE_KINDS[p]) return static_cast<RunPage>(p);
  }
  return std::nullopt;
}

void draw_temperature_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval) {
  // The name comes first so that it is attached to the page the plot call opens next.
  session.name_next_page(run_page_kind(RunPage::temperatures));
  plot_temperature_contours(session, model.fields.temperature, model_time, model.section,
                            contour_interval, device, model.anomaly);
}

void draw_stream_line_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                           float model_time, float contour_interval) {
  session.name_next_page(run_page_kind(RunPage::stream_lines));
  plot_stream_lines(session, model.fields.stream_function, model_time, model.section,
                    contour_interval, device, model.anomaly);
}

void draw_velocity_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                        float model_time) {
  session.name_next_page(run_page_kind(RunPage::velocities));
  plot_velocities(session, model.fields.stream_function, model_time, model.section, device,
                  model.anomaly);
}

void draw_heat_flow_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                         float model_time, float surface_conductivity) {
  session.name_next_page(run_page_kind(RunPage::heat_flow));
  // The reading is the model's surface conduction with the given conductivity set through
  // with_surface_conductivity; the model itself is left unchanged.
  const SurfaceConduction reading =
      with_surface_conductivity(surface_conduction(model), surface_conductivity);
  plot_surface_heat_flow(session, model.fields.temperature, model_time, model.section, reading,
                         device);
}

void draw_history_page(PlotSession& session, const PlotDevice& device, const ModelState& model,
                       float model_time) {
  session.name_next_page(run_page_kind(RunPage::history));
  plot_temperature_history(session, model.survey, model_time, device);
}

// Every page goes through plot_run_page, so an interval's pages use the same settings as a page
// drawn alone. The order of these calls is the order that run_page_number's drawn[] assumes.
void plot_interval(PlotSession& session, const RunPlots& plots, const PlotDevice& device,
                   const ModelState& model, float model_time) {
  // 1. Isotherms every 100 degrees, after every interval.
  plot_run_page(session, RunPage::temperatures, device, model, model_time);
  // 2. Stream lines every 0.01.
  if (plots.stream_lines())
    plot_run_page(session, RunPage::stream_lines, device, model, model_time);
  // 3. Velocity arrows.
  if (plots.velocities()) plot_run_page(session, RunPage::velocities, device, model, model_time);
  // 4. Surface heat flow through the top layer.
  if (plots.heat_flow_plot) plot_run_page(session, RunPage::heat_flow, device, model, model_time);
}

void plot_after_run(PlotSession& session, const PlotDevice& device, const ModelState& model,
                    float model_time) {
  // The history depends only on the survey's flag and not on RunPlots.
  if (model.survey.record_history) {
    plot_run_page(session, RunPage::history, device, model, model_time);
  }
}

void plot_run_page(PlotSession& session, RunPage page, const PlotDevice& device,
                   const ModelState& model, float model_time) {
  switch (page) {
    case RunPage::temperatures:
      draw_temperature_page(session, device, model, model_time, 100.0F);
      break;
    case RunPage::stream_lines:
      draw_stream_line_page(session, device, model, model_time, 0.01F);
      break;
    case RunPage::velocities:
      draw_velocity_page(session, device, model, model_time);
      break;
    case RunPage::heat_flow:
      // Layer 1 is the top layer, as the header's description of plot_interval says.
      draw_heat_flow_page(session, device, model, model_time, model.layers.layer_conductivity(1));
      break;
    case RunPage::history:
      draw_history_page(session, device, model, model_time);
      break;
  }
}

// Example: both flow plots and the heat flow give per_interval 4, and velocities take place 3. For
// 5 intervals and k = 2 that is 1 * 4 + 3 = 7, and the history is 5 * 4 + 1 = 21.
std::int32_t run_page_number(const RunPlots& plots, bool history, std::int32_t interval_count,
                             RunPage page, std::int32_t k) {
  // The pages of one interval, in the order plot_interval draws them.
  const bool drawn[] = {true, plots.stream_lines(), plots.velocities(), plots.heat_flow_plot};
  std::int32_t per_interval = 0;
  std::int32_t place = 0;  // the page's place among its interval's pages, 1-based
  // Only the four interval pages are counted; the history, index 4, never gets a place here.
  for (std::int32_t p = 0; p < 4; ++p) {
    if (!drawn[p]) continue;
    ++per_interval;
    if (static_cast<std::int32_t>(page) == p) place = per_interval;
  }
  // The history comes after every interval page, or gets 0 when it is not drawn.
  if (page == RunPage::history) return history ? interval_count * per_interval + 1 : 0;
  // A page that is not drawn, such as stream lines with FlowPlots::neither, gets 0, and so does k
  // outside 1..interval_count.
  if (place == 0 || k < 1 || k > interval_count) return 0;
  return (k - 1) * per_interval + place;
}

}  // namespace kaldor
