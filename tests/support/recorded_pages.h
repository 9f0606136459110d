// A fixture that swaps in a plot session of the test's own: pages are recorded (read them
// with last_page()) and no file is written; the plotting layer's console messages and
// waits are kept in a transcript.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plotting/page_output.h"
#include "plotting/plot_session.h"
#include "recording_console.h"

namespace kaldor::test {

class RecordedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = use_plot_session(&session_);
    PlotOutputOptions options;
    options.console = &console_;
    options.write_files = false;
    configure_plot_output(options);
  }
  void TearDown() override { use_plot_session(previous_); }

  // From here on the pages are also written, as <folder>/<stem>_NNN_<kind>.<ext> (or only
  // recorded when write_files is false).
  void write_pages(const std::filesystem::path& folder, const std::string& stem,
                   bool write_files = true) {
    PlotOutputOptions options;
    options.console = &console_;
    options.folder = folder;
    options.stem = stem;
    options.write_files = write_files;
    configure_plot_output(options);
  }

  std::string console_text() const { return console_.transcript(); }

  RecordingConsole console_;
  PlotSession session_;
  PlotSession* previous_ = nullptr;
};

}  // namespace kaldor::test
