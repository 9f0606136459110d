#include "web/classic_pages.h"

#include <cstdio>

#include "core/errors.h"
#include "pages/svg_writer.h"
#include "plots/result_plots.h"
#include "plotting/device_codes.h"
#include "plotting/plot_session.h"
#include "web/svg_page_capture.h"

namespace kaldor {

namespace {

// The run-mode contour intervals of the console's pages.
constexpr float ISOTHERM_INTERVAL = 100.0F;    // degrees C
constexpr float STREAM_LINE_INTERVAL = 0.01F;  // cm2/s

const char* page_kind_name(ClassicPage page) {
  switch (page) {
    case ClassicPage::temperatures:
      return "temperatures";
    case ClassicPage::streamlines:
      return "streamlines";
    case ClassicPage::velocities:
      return "velocities";
    case ClassicPage::heatflow:
      return "heatflow";
    case ClassicPage::history:
      return "history";
  }
  return "page";
}

// The page's number in the console run that asks for every plot.
std::int32_t page_number(const ModelRun& run, ClassicPage page, std::int32_t interval) {
  const bool flow = run.model().section.permeability != 0.0F;
  const std::int32_t per_interval = flow ? 4 : 2;
  if (page == ClassicPage::history) return per_interval * run.interval_count() + 1;
  std::int32_t place = 1;
  if (page == ClassicPage::streamlines) place = 2;
  if (page == ClassicPage::velocities) place = 3;
  if (page == ClassicPage::heatflow) place = flow ? 4 : 2;
  return per_interval * (interval - 1) + place;
}

}  // namespace

std::optional<ClassicPage> classic_page_named(std::string_view kind) {
  for (const ClassicPage page :
       {ClassicPage::temperatures, ClassicPage::streamlines, ClassicPage::velocities,
        ClassicPage::heatflow, ClassicPage::history}) {
    if (kind == page_kind_name(page)) return page;
  }
  return std::nullopt;
}

ClassicPageFile draw_classic_page(const ModelRun& run, ClassicPage page, std::int32_t interval,
                                  const std::string& stem) {
  const ModelState& model = run.model();
  // 1. Only the pages the console run draws.
  if (page == ClassicPage::history) {
    if (!model.survey.record_history) {
      throw KaldorError("the run has no survey points, so it has no temperature history");
    }
    if (!run.finished()) throw KaldorError("the history page is drawn after the last interval");
    interval = run.intervals_done();
  } else {
    if (interval < 1 || interval > run.intervals_done()) {
      throw KaldorError("interval " + std::to_string(interval) + " has not been run");
    }
    const bool flow_page = page == ClassicPage::streamlines || page == ClassicPage::velocities;
    if (flow_page && model.section.permeability == 0.0F) {
      throw KaldorError("an impermeable section has no flow to draw");
    }
  }

  // 2. The page, drawn on the colour screen into memory.
  const std::int32_t number = page_number(run, page, interval);
  SvgPageCapture capture(svg_group_id(number, true));
  PlotSession session(capture);
  const PlotDevice device(DEVICE_COLOUR_SCREEN, DEVICE_COLOUR_SCREEN);
  session.name_next_page(page_kind_name(page));
  const float time = run.plot_time(interval);
  const Fields& fields = run.intervals()[static_cast<std::size_t>(interval - 1)].fields;
  switch (page) {
    case ClassicPage::temperatures:
      plot_temperature_contours(session, fields.temperature, time, model.section, ISOTHERM_INTERVAL,
                                device, model.anomaly);
      break;
    case ClassicPage::streamlines:
      plot_stream_lines(session, fields.stream_function, time, model.section, STREAM_LINE_INTERVAL,
                        device, model.anomaly);
      break;
    case ClassicPage::velocities:
      plot_velocities(session, fields.stream_function, time, model.section, device, model.anomaly);
      break;
    case ClassicPage::heatflow:
      plot_surface_heat_flow(session, fields.temperature, time, model.section,
                             surface_conduction(model), device);
      break;
    case ClassicPage::history:
      plot_temperature_history(session, model.survey, time, device);
      break;
  }

  // 3. Its file name.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
  return {stem + '_' + digits + '_' + page_kind_name(page) + ".svg", capture.svg(),
          capture.messages()};
}

}  // namespace kaldor
