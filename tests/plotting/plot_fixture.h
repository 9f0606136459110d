// A fresh plot session per test, recording pages without writing files, with its console
// reading from a string and writing to a string.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "plotting/console.h"
#include "plotting/plot_session.h"
#include "plotting/plot_state.h"

namespace kaldor {

class PlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = use_plot_session(&session_);
    PlotOutputOptions options;
    options.console = &console_;
    options.write_files = false;
    configure_plot_output(options);
  }
  void TearDown() override { use_plot_session(previous_); }

  std::string console_text() const { return out_.str(); }

  std::istringstream in_{std::string(100, '\n')};
  std::ostringstream out_;
  Console console_{in_, out_, false};
  PlotSession session_;
  PlotSession* previous_ = nullptr;
};

}  // namespace kaldor
