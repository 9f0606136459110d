#include "program/console.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/errors.h"
#include "core/text_lines.h"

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
  const LineRead read = read_capped_line(in_, answer);
  if (read == LineRead::failed) {
    const int reason = errno;
    if (line_open_) out_ << '\n';
    line_open_ = false;
    out_.flush();
    throw ReadError(std::string("cannot read the answers: ") + std::strerror(reason));
  }
  answer_too_long_ = read == LineRead::too_long;
  // 1. A terminal's line ends: drop the rest of an overlong one, so that the next answer is
  //    the next line typed. Piped input may never end a line, so it is left as it stands.
  if (answer_too_long_ && interactive_) {
    in_.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  // 2. Who ends the prompt's line: the user's Enter on a terminal, the console itself with
  //    piped input; at end of input (also a last line without its line end) nobody has.
  const bool ended = read == LineRead::end || in_.eof();
  if (line_open_ && (!interactive_ || ended)) out_ << '\n';
  line_open_ = false;
  out_.flush();
  if (read == LineRead::end) return std::nullopt;
  // 3. The answer without a DOS line end.
  if (!answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

void Console::wait(std::string_view prompt_text) {
  prompt(prompt_text);
  (void)read_answer();
}

void Console::note(std::string_view text) {
  out_.flush();
  err_ << "kaldor: note: " << escaped_lines(text) << '\n';
  err_.flush();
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
      line_open_ = false;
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
