// What the plotting layer needs of the console: a line for its messages, a prompt that
// waits for the user at the end of a page, and a note for what a page could not show. The
// program's console provides it; tests record.
#pragma once

#include <string_view>

namespace kaldor {

// Something besides the console's input that may answer a wait: the screen window, where
// Enter or Space answers it as Enter at the console does.
class WaitAnswerer {
 public:
  virtual ~WaitAnswerer() = default;
  // A file descriptor that becomes readable when the answerer has something to handle.
  virtual int descriptor() const = 0;
  // Handles whatever has arrived, without blocking; true when it answers the open wait.
  virtual bool answered() = 0;
};

class PageConsole {
 public:
  virtual ~PageConsole() = default;
  // Shows one line of text.
  virtual void message(std::string_view text) = 0;
  // Shows the prompt, leaving the cursor after it, and waits until the user presses Enter.
  // End of input simply continues.
  virtual void wait(std::string_view prompt) = 0;
  // Tells the user, beside the dialogue (the program writes it to standard error), what a
  // page leaves out, and how to draw it.
  virtual void note(std::string_view text) = 0;
  // Waits as wait() does, but `other` may answer too; the prompt's line then ends as it would
  // after Enter. A console that cannot watch its input beside another descriptor waits on
  // its input alone.
  virtual void wait_or(std::string_view prompt, WaitAnswerer& other) {
    (void)other;
    wait(prompt);
  }
};

}  // namespace kaldor
