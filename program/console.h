// The text console every part of the program talks through: lines, prompts that leave
// the cursor on their line, and answer lines. It is also the console the plotting layer
// shows its messages on and waits at the end of a page.
//
// The console knows whether a prompt has left the cursor on its line. On a terminal the
// user's Enter ends that line. With piped input nothing is echoed, so after reading an
// answer the console ends the prompt's line itself; a transcript then shows every prompt on
// a line of its own. At end of input (Ctrl-D on a terminal) an open line is ended too, so
// that whatever follows starts on a new line.
#pragma once

#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "pages/page_console.h"

namespace kaldor {

class Console : public PageConsole {
 public:
  // Notes (see note()) go to err.
  Console(std::istream& in, std::ostream& out, bool interactive, std::ostream& err = std::cerr)
      : in_(in), out_(out), err_(err), interactive_(interactive) {}

  // Writes text and ends the line.
  void line(std::string_view text = {});
  // Writes text, leaves the cursor after it, flushes. Text may hold whole lines before the
  // prompt's own; text ending in a line end leaves no line open.
  void prompt(std::string_view text);
  // Reads the answer to the last prompt, without its line end (a trailing CR is dropped).
  // Returns nothing at end of input. The prompt's line is ended here when nothing else ends
  // it: with piped input, and at end of input. An answer longer than MAX_LINE_LENGTH is
  // returned cut to that length, and last_answer_too_long() is then true. Throws KaldorError
  // with the system's reason when the input cannot be read.
  std::optional<std::string> read_answer();
  bool last_answer_too_long() const { return answer_too_long_; }

  bool interactive() const { return interactive_; }
  // The file descriptor the input stream reads from, so that a wait can watch it beside a
  // window; -1 (the default) when the stream has none (a string stream).
  void set_input_descriptor(int descriptor) { input_descriptor_ = descriptor; }

  // The plotting layer's messages are lines; its end-of-page wait is a prompt whose answer
  // is read and dropped (end of input simply continues).
  void message(std::string_view text) override { line(text); }
  void wait(std::string_view prompt_text) override;
  // A note beside the dialogue, on standard error: "kaldor: note: " and the text.
  void note(std::string_view text) override;
  // Answered by a line of input or by `other`, whichever comes first; then the prompt's line
  // is ended (the window's Enter was not typed at the console).
  void wait_or(std::string_view prompt_text, WaitAnswerer& other) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  // A prompt has left the cursor on its line.
  bool line_open_ = false;
  bool answer_too_long_ = false;
  int input_descriptor_ = -1;
};

}  // namespace kaldor
