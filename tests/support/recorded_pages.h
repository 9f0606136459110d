// A fixture that owns a plot session of the test's own, whose pages go to a recording sink:
// read the page with last_page(); the plotting layer's messages are kept in a transcript,
// each page sent adds the line PAGE_SENT to it, and notes are kept apart.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "plotting/page_record.h"
#include "plotting/page_sink.h"
#include "plotting/plot_session.h"
#include "recording_console.h"

namespace kaldor::test {

// The transcript's line for a page sent to its device.
constexpr std::string_view PAGE_SENT = "(page sent)";

// Messages and notes to a RecordingConsole; each page sent adds PAGE_SENT to its transcript.
class RecordingSink : public PageSink {
 public:
  explicit RecordingSink(RecordingConsole& console) : console_(console) {}
  void message(std::string_view text) override { console_.message(text); }
  void note(std::string_view text) override { console_.note(text); }
  void send(const PageRecord& /*page*/, const std::vector<Stroke>& /*vectors*/,
            const PlotDevice& device) override {
    console_.message(PAGE_SENT);
    devices_.push_back(device.device);
  }
  // The device code of every page sent, in order.
  const std::vector<std::int32_t>& devices() const { return devices_; }

 private:
  RecordingConsole& console_;
  std::vector<std::int32_t> devices_;
};

class RecordedPages : public ::testing::Test {
 protected:
  const PageRecord& last_page() const { return session_.last_page(); }
  std::string console_text() const { return console_.transcript(); }

  RecordingConsole console_;
  RecordingSink sink_{console_};
  PlotSession session_{sink_};
};

}  // namespace kaldor::test
