// A fixture that owns a page output and a plot session whose pages go to it: pages are
// recorded (read them with last_page()) and, until write_pages is called, no file is
// written; the page output's console messages and waits are kept in a transcript.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pages/page_output.h"
#include "plotting/page_record.h"
#include "plotting/plot_session.h"
#include "recording_console.h"

namespace kaldor::test {

class RecordedPageOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    PlotOutputOptions options;
    options.console = &console_;
    options.write_files = false;
    output_.configure(options);
  }

  // From here on the pages are also written, as <folder>/<stem>_NNN_<kind>.<ext> (or only
  // recorded when write_files is false).
  void write_pages(const std::filesystem::path& folder, const std::string& stem,
                   bool write_files = true) {
    PlotOutputOptions options;
    options.console = &console_;
    options.folder = folder;
    options.stem = stem;
    options.write_files = write_files;
    output_.configure(options);
  }

  const PageRecord& last_page() const { return session_.last_page(); }
  std::string console_text() const { return console_.transcript(); }

  RecordingConsole console_;
  PageOutput output_;
  PlotSession session_{output_};
};

}  // namespace kaldor::test
