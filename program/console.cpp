#include "program/console.h"

#include <limits>

#include "core/text_lines.h"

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
  const LineRead read = read_capped_line(in_, answer);
  answer_too_long_ = read == LineRead::too_long;
  // A terminal's line ends: drop the rest of an overlong one, so that the next answer is the
  // next line typed. Piped input may never end a line, so it is left as it stands.
  if (answer_too_long_ && interactive_) {
    in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  if (read == LineRead::end) {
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
