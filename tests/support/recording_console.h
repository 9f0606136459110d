// A console for the plotting layer that keeps a transcript as a piped session shows it
// (each message, and each wait's prompt, on a line of its own), counts the waits and keeps
// the notes apart, one per line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pages/page_console.h"

namespace kaldor::test {

class RecordingConsole : public PageConsole {
 public:
  void message(std::string_view text) override {
    transcript_ += text;
    transcript_ += '\n';
  }
  void wait(std::string_view prompt) override {
    transcript_ += prompt;
    transcript_ += '\n';
    ++waits_;
  }
  void note(std::string_view text) override {
    notes_ += text;
    notes_ += '\n';
  }

  const std::string& transcript() const { return transcript_; }
  void clear() { transcript_.clear(); }
  std::int32_t waits() const { return waits_; }
  const std::string& notes() const { return notes_; }
  void clear_notes() { notes_.clear(); }

 private:
  std::string transcript_;
  std::string notes_;
  std::int32_t waits_ = 0;
};

}  // namespace kaldor::test
