// The text console every part of the program talks through: lines, prompts that leave
// the cursor on their line, and answer lines. It is also the console the plotting layer
// shows its messages on and waits at the end of a page.
//
// On a terminal the user's Enter ends a prompt's line. With piped input nothing is echoed,
// so after reading an answer the console ends the prompt's line itself; a transcript then
// shows every prompt on a line of its own.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "plotting/page_console.h"

namespace kaldor {

class Console : public PageConsole {
 public:
  Console(std::istream& in, std::ostream& out, bool interactive)
      : in_(in), out_(out), interactive_(interactive) {}

  // Writes text and ends the line.
  void line(std::string_view text = {});
  // Writes text, leaves the cursor after it, flushes.
  void prompt(std::string_view text);
  // Reads the answer to the last prompt, without its line end (a trailing CR is dropped).
  // Returns nothing at end of input. With piped input the prompt's line is ended here,
  // unless end_line is false (a further line of the same answer).
  std::optional<std::string> read_answer(bool end_line = true);

  bool interactive() const { return interactive_; }
  // The file descriptor the input stream reads from, so that a wait can watch it beside a
  // window; -1 (the default) when the stream has none (a string stream).
  void set_input_descriptor(int descriptor) { input_descriptor_ = descriptor; }

  // The plotting layer's messages are lines; its end-of-page wait is a prompt whose answer
  // is read and dropped (end of input simply continues).
  void message(std::string_view text) override { line(text); }
  void wait(std::string_view prompt_text) override;
  // Answered by a line of input or by `other`, whichever comes first; then the prompt's line
  // is ended (the window's Enter was not typed at the console).
  void wait_or(std::string_view prompt_text, WaitAnswerer& other) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
  int input_descriptor_ = -1;
};

}  // namespace kaldor
