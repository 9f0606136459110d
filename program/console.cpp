#include "program/console.h"

namespace kaldor {

void Console::line(std::string_view text) {
  out_ << text << '\n';
  out_.flush();
  line_open_ = false;
}

void Console::prompt(std::string_view text) {
  out_ << text;
  out_.flush();
  if (!text.empty()) line_open_ = text.back() != '\n';
}

std::optional<std::string> Console::read_answer() {
  std::string answer;
  const bool read = static_cast<bool>(std::getline(in_, answer));
  // 1. Who ends the prompt's line: the user's Enter on a terminal, the console itself with
  //    piped input; at end of input (also a last line without its line end) nobody has.
  if (line_open_ && (!interactive_ || !read || in_.eof())) out_ << '\n';
  line_open_ = false;
  out_.flush();
  if (!read) return std::nullopt;
  // 2. The answer without a DOS line end.
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

void Console::wait(std::string_view prompt_text) {
  prompt(prompt_text);
  (void)read_answer();
}

void Console::note(std::string_view text) {
  out_.flush();
  err_ << "kaldor: note: " << text << '\n';
  err_.flush();
}

}  // namespace kaldor
