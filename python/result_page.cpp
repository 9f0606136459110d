#include "python/result_page.h"

#include <memory>

#include "core/errors.h"
#include "model/run_plan.h"
#include "pages/screen_page.h"
#include "pages/svg_writer.h"
#include "plotting/page_sink.h"
#include "plotting/plot_session.h"

namespace kaldor {

namespace {

// Keeps the SVG text of the page sent, as the screen page writer would write it to its file,
// and what the plotting layer says.
class SvgPageCapture final : public PageSink {
 public:
  explicit SvgPageCapture(std::int32_t page_number) : page_number_(page_number) {}

  void message(std::string_view text) override { page_.notes.emplace_back(text); }
  void note(std::string_view text) override { page_.notes.emplace_back(text); }
  void send(const PageRecord&, const std::vector<Stroke>& vectors,
            const PlotDevice& device) override {
    SvgPageStyle style;
    style.line_width = PEN_WIDTH_INCHES;
    style.group_id = svg_group_id(page_number_, device.screen());
    page_.svg.clear();
    append_page_svg(vectors, device.area, style, page_.svg);
  }

  ResultPage& page() { return page_; }

 private:
  std::int32_t page_number_;
  ResultPage page_;
};

const char* const PAGE_NAMES[] = {"temperatures", "streamlines", "velocities", "heatflow",
                                  "history"};

}  // namespace

RunPage run_page_named(std::string_view kind) {
  for (std::int32_t p = 0; p < 5; ++p) {
    if (kind == PAGE_NAMES[p]) return static_cast<RunPage>(p);
  }
  throw KaldorError("there is no page \"" + std::string(kind) +
                    "\"; the pages are temperatures, streamlines, velocities, heatflow and "
                    "history");
}

ResultPage draw_result_page(const KeptRun& record, RunPage page, std::int32_t k,
                            std::int32_t device_code) {
  const PlotDevice device(device_code, is_screen(device_code) ? device_code : 0);
  if (!device.screen() && !device.plotter()) {
    throw KaldorError("device " + std::to_string(device_code) +
                      " has no SVG pages; the screens (93, 99) and the plotters (20, 30) have");
  }
  const auto count = static_cast<std::int32_t>(record.intervals.size());
  if (k < 1 || k > count) {
    throw KaldorError("interval " + std::to_string(k) +
                      " was not run; the run has intervals 1 to " + std::to_string(count));
  }
  const std::string name = PAGE_NAMES[static_cast<std::int32_t>(page)];
  // The run draws every page it can; a section without permeability has no flow to draw.
  RunPlots plots;
  plots.flow_plots = FlowPlots::both;
  plots.heat_flow_plot = true;
  if (record.model.section.permeability == 0.0F) plots.flow_plots = FlowPlots::neither;
  const std::int32_t number = run_page_number(plots, record.model.survey.record_history,
                                              record.model.run.interval_count, page, k);
  if (number == 0) {
    throw KaldorError(page == RunPage::history
                          ? std::string("the run surveyed no points, so it has no history page")
                          : "a section without permeability has no " + name + " page");
  }

  // The model as it stood after interval k (large: kept off the stack).
  auto model = std::make_unique<ModelState>(record.model);
  model->fields = record.intervals[static_cast<std::size_t>(k - 1)].fields;
  if (page == RunPage::history) {
    const std::int64_t samples = 1 + static_cast<std::int64_t>(k) * model->run.substep_count;
    if (samples < model->survey.sample_count) {
      model->survey.sample_count = static_cast<std::int32_t>(samples);
    }
  }
  SvgPageCapture capture(number);
  PlotSession session(capture);
  plot_run_page(session, page, device, *model, plot_time(model->run, k));
  return std::move(capture.page());
}

}  // namespace kaldor
