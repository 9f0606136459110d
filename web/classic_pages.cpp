#include "web/classic_pages.h"

#include <memory>

#include "core/errors.h"
#include "pages/svg_page_capture.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"

namespace kaldor {

ClassicPageFile draw_classic_page(const ModelRun& run, RunPage page, std::int32_t interval,
                                  const std::string& stem) {
  // 1. Only the pages the console run draws, with their numbers in it.
  if (page == RunPage::history) {
    if (!run.finished()) throw KaldorError("the history page is drawn after the last interval");
    interval = run.intervals_done();
  } else if (interval < 1 || interval > run.intervals_done()) {
    throw KaldorError("interval " + std::to_string(interval) + " has not been run");
  }
  const std::int32_t number =
      run_page_number(every_run_plot(run.model()), run.model().survey.record_history,
                      run.interval_count(), page, interval);
  if (number == 0) {
    throw KaldorError(page == RunPage::history
                          ? "the run has no survey points, so it has no temperature history"
                          : "an impermeable section has no flow to draw");
  }

  // 2. The model as it stood after the interval (large: kept off the stack), its page drawn
  // on the colour screen into memory.
  auto model = std::make_unique<ModelState>(run.model());
  model->fields = run.intervals()[static_cast<std::size_t>(interval - 1)].fields;
  SvgPageCapture capture(number);
  PlotSession session(capture);
  const PlotDevice device(DEVICE_COLOUR_SCREEN, DEVICE_COLOUR_SCREEN);
  plot_run_page(session, page, device, *model, run.plot_time(interval));
  return {capture.file_name(stem), capture.svg(), capture.messages()};
}

}  // namespace kaldor
