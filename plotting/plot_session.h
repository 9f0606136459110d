// Where the plotting layer sends its pages and its console messages. The driver configures
// it once at start; tests configure it to record pages without writing files.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "plotting/console.h"

namespace kaldor {

struct PlotOutputOptions {
  // Console for the layer's messages and end-of-page waits. Null: messages go to std::cout
  // and no wait is made.
  Console* console = nullptr;
  // Page files are named <folder>/<stem>_<NNN>_<kind>.<ext>, NNN counting the pages of this
  // program start from 001.
  std::string stem = "kaldor";
  std::filesystem::path folder = ".";
  // False: pages are recorded but no file is written (tests, benchmarks).
  bool write_files = true;
};

void configure_plot_output(const PlotOutputOptions& options);

// Thrown at the end of a page when one of its files cannot be written; the message names
// the file and the reason.
class PlotOutputError : public std::runtime_error {
 public:
  explicit PlotOutputError(const std::string& message) : std::runtime_error(message) {}
};

// Names the kind of the next page ("temperatures", "streamlines", ...) for its file names.
void name_next_page(std::string_view kind);

}  // namespace kaldor
