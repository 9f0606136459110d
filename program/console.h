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
  // An answer longer than MAX_LINE_LENGTH is returned cut to that length, and
  // last_answer_too_long() is then true.
  std::optional<std::string> read_answer(bool end_line = true);
  bool last_answer_too_long() const { return answer_too_long_; }

  bool interactive() const { return interactive_; }

  // The plotting layer's messages are lines; its end-of-page wait is a prompt whose answer
  // is read and dropped (end of input simply continues).
  void message(std::string_view text) override { line(text); }
  void wait(std::string_view prompt_text) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  bool interactive_;
  bool answer_too_long_ = false;
};

}  // namespace kaldor
