/*
 * Draws one page of a kept run as SVG. result_page_named turns a page name into a RunPage, or
 * throws with the list of names. draw_result_page first checks the device, the interval and that
 * the run drew that page. It then rebuilds the model as it stood after interval k and plots it
 * into an SvgPageCapture, returning the SVG and the messages.
 */
#include "python/result_page.h"

#include <memory>
#include <optional>

#include "core/errors.h"
#include "model/run_plan.h"
#include "pages/svg_page_capture.h"
#include "plotting/plot_session.h"

namespace kaldor {

RunPage result_page_named(std::string_view kind) {
  if (const std::optional<RunPage> page = run_page_named(kind)) return *page;
  throw KaldorError("there is no page \"" + std::string(kind) +
                    "\"; the pages are temperatures, streamlines, velocities, heatflow and "
                    "history");
}

ResultPage draw_result_page(const KeptRun& record, RunPage page, std::int32_t k,
                            std::int32_t device_code) {
  // The second argument is the device code only for a screen, and 0 otherwise.
  const PlotDevice device(device_code, is_screen(device_code) ? device_code : 0);
  if (!device.screen() && !device.plotter()) {
    throw KaldorError("device " + std::to_string(device_code) +
                      " has no SVG pages; the screens (93, 99) and the plotters (20, 30) have");
  }
  const auto count = static_cast<std::int32_t>(record.intervals.size());
  // Intervals count from 1, so a run of 5 intervals accepts k from 1 to 5.
  if (k < 1 || k > count) {
    throw KaldorError("interval " + std::to_string(k) +
                      " was not run; the run has intervals 1 to " + std::to_string(count));
  }
  // The run draws every page it can; a section without permeability has no flow to draw.
  const std::int32_t number =
      run_page_number(every_run_plot(record.model), record.model.survey.record_history,
                      record.model.run.interval_count, page, k);
  // A page number of 0 means the run drew no such page; the history page is drawn only when survey
  // points were recorded.
  if (number == 0) {
    throw KaldorError(page == RunPage::history
                          ? std::string("the run surveyed no points, so it has no history page")
                          : "a section without permeability has no " +
                                std::string(run_page_kind(page)) + " page");
  }

  // The model as it stood after interval k (large: kept off the stack).
  auto model = std::make_unique<ModelState>(record.model);
  // The fields kept after interval k sit at index k-1.
  model->fields = record.intervals[static_cast<std::size_t>(k - 1)].fields;
  if (page == RunPage::history) {
    // By the end of interval k, the history holds one starting sample plus substep_count per
    // interval: with k=3 and 10 substeps, that is 31. The product is taken in 64 bits, and the
    // count is only ever lowered, never raised.
    const std::int64_t samples = 1 + static_cast<std::int64_t>(k) * model->run.substep_count;
    if (samples < model->survey.sample_count) {
      model->survey.sample_count = static_cast<std::int32_t>(samples);
    }
  }
  // The page number chosen above keys the capture, and the session draws into it.
  SvgPageCapture capture(number);
  PlotSession session(capture);
  plot_run_page(session, page, device, *model, plot_time(model->run, k));
  return {capture.svg(), capture.messages()};
}

}  // namespace kaldor
