// What the fuzz targets share: a plot session that records its pages without writing files
// and hands every finished page to the pen-plotter and printer encoders in memory, so that
// each device's conversion of the vectors runs too.
#pragma once

#include <string_view>

#include "pages/page_console.h"
#include "pages/page_output.h"
#include "pages/plotter_page.h"
#include "pages/printer_page.h"
#include "plotting/plot_session.h"

namespace kaldor::fuzz {

// Messages and waits of the plotting layer go nowhere.
class SilentConsole : public PageConsole {
 public:
  void message(std::string_view /*text*/) override {}
  void wait(std::string_view /*prompt*/) override {}
  void note(std::string_view /*text*/) override {}
};

// A plot session whose page output records its pages without writing files.
class RecordingSession {
 public:
  RecordingSession() {
    PlotOutputOptions options;
    options.console = &console_;
    options.write_files = false;
    output_.configure(options);
  }
  RecordingSession(const RecordingSession&) = delete;
  RecordingSession& operator=(const RecordingSession&) = delete;

  // The last page's vectors through the HP-GL and ESC/P encoders.
  void encode_last_page() const {
    const std::vector<Stroke>& vectors = session_.last_device_vectors();
    (void)page_hpgl(vectors, drawable_area(DEVICE_PLOTTER_LARGE));
    (void)printer_stream(rasterise_for_printer(vectors, drawable_area(DEVICE_PRINTER)));
  }

  PlotSession& session() { return session_; }

 private:
  SilentConsole console_;
  PageOutput output_;
  PlotSession session_{output_};
};

}  // namespace kaldor::fuzz
