// What the plotting layer needs of the console: a line for its messages, a prompt that
// waits for the user at the end of a page, and a note for what a page could not show. The
// program's console provides it; tests record.
#pragma once

#include <string_view>

namespace kaldor {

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
};

}  // namespace kaldor
