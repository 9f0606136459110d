#include "program/console.h"

namespace kaldor {

void Console::line(std::string_view text) {
  out_ << text << '\n';
  out_.flush();
}

void Console::prompt(std::string_view text) {
  out_ << text;
  out_.flush();
}

std::optional<std::string> Console::read_answer(bool end_line) {
  std::string answer;
  if (!std::getline(in_, answer)) {
    if (!interactive_ && end_line) out_ << '\n';
    out_.flush();
    return std::nullopt;
  }
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  if (!interactive_ && end_line) out_ << '\n';
  out_.flush();
  return answer;
}

void Console::wait(std::string_view prompt_text) {
  prompt(prompt_text);
  (void)read_answer();
}

}  // namespace kaldor
