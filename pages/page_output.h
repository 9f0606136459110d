// Where a finished page goes: the files that stand for the screen, plotter or printer, the
// device the environment names for a plotter's or printer's port, and the console texts and
// waits of each device. A run's plot session is given the run's page output; the program
// configures it once at start, tests configure it to record pages without writing files.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/plot_output_error.h"
#include "pages/page_console.h"
#include "pages/screen_page.h"
#include "plotting/device_codes.h"
#include "plotting/page_record.h"
#include "plotting/page_sink.h"
#include "ports/port_answer.h"
#include "ports/port_output.h"

namespace kaldor {

struct PlotOutputOptions {
  // Console for the layer's messages and end-of-page waits. Null: messages go to standard
  // output and no wait is made.
  PageConsole* console = nullptr;
  // Page files are named <folder>/<stem>_<NNN>_<kind>.<ext>, NNN counting the pages of this
  // program start from 001. The program names run-mode pages after the results file and
  // plot-mode pages after the file drawn with "_plot" added, so that the two never collide.
  std::string stem = "kaldor";
  std::filesystem::path folder = ".";
  // False: pages are recorded but no file is written (tests, benchmarks).
  bool write_files = true;
  // Devices named for the ports (see port_devices_from_environment): a plotter's or
  // printer's page also goes to the device named for its port. None: files only.
  PortDevices port_devices;
  // A page that makes no progress on its way to the port's device for this long gives up.
  std::chrono::milliseconds port_stall_timeout{60000};
  // A page that has made no progress for this long says so in a note and goes on waiting.
  std::chrono::milliseconds port_pause_notice{5000};
  // Where a port's failures are reported; null: standard error.
  std::ostream* errors = nullptr;
  // True: the screens' pages are also shown in a window when a display answers (see
  // pages/screen_window.h); without one nothing changes.
  bool show_window = false;
  // Files no page may replace, with what each is ("the model data file"): a page whose name
  // leads to one of them, or to the device named for a port, is refused (PlotOutputError)
  // before anything is written.
  std::vector<std::pair<std::string, std::string>> protected_files;
};

class ScreenWindow;

class PageOutput final : public PageSink {
 public:
  PageOutput();
  ~PageOutput() override;
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;

  void configure(const PlotOutputOptions& options);

  // One line of the plotting layer's messages.
  void message(std::string_view text) override;
  // A note on what a page leaves out: to the console's notes, or to standard error as
  // "kaldor: note: <text>" without a console.
  void note(std::string_view text) override;

  // Sends a finished page to its device: numbers it, writes its files (unless the options
  // say not to) and shows the device's texts and waits. With write_files false nothing is
  // written and no "Page written" line is shown; the texts and waits stay, so that a
  // dialogue reads the same with and without files.
  void send(const PageRecord& page, const std::vector<Stroke>& vectors,
            const PlotDevice& device) override;

  // Pages sent since the output was made; numbers the page files.
  std::int32_t page_count() const { return page_count_; }

  // Closes the port's device, reports the pages that could not be sent to it and returns
  // their count.
  std::int32_t finish_port() { return port_.finish(); }

 private:
  void wait(std::string_view prompt);
  // <folder>/<stem>_<NNN>_<kind>.<extension> for the page being sent.
  std::filesystem::path page_file(std::string_view kind, std::string_view extension) const;

  // The screen window, connected at the first screen page that may show one.
  ScreenWindow* screen_window();

  PlotOutputOptions options_;
  PortOutput port_;
  std::int32_t page_count_ = 0;
  std::unique_ptr<ScreenWindow> window_;
  bool window_tried_ = false;
  // The page files' writers with their buffers (the printer's PNG shares the encoder).
  ScreenPageWriter screen_;
};

}  // namespace kaldor
