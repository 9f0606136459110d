#include "program/console.h"

#include <poll.h>

#include <cerrno>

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

void Console::wait_or(std::string_view prompt_text, WaitAnswerer& other) {
  if (input_descriptor_ < 0) {
    wait(prompt_text);
    return;
  }
  prompt(prompt_text);
  for (;;) {
    // 1. An answer already read ahead into the stream's buffer comes first.
    if (in_.rdbuf()->in_avail() > 0) break;
    // 2. The other answerer's events that have arrived (some may already be queued on its
    // side, where polling would not see them).
    if (other.answered()) {
      out_ << '\n';
      out_.flush();
      return;
    }
    // 3. Sleep until either has something; input that ends also answers.
    pollfd watched[2] = {{input_descriptor_, POLLIN, 0}, {other.descriptor(), POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[0].revents != 0) break;
  }
  (void)read_answer();
}

}  // namespace kaldor
