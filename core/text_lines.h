// Lines of text from files and the console, read with a cap on their length, and text from
// outside shown safely in a message.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ios>
#include <istream>
#include <string>
#include <string_view>
#include <system_error>

namespace kaldor {

// No line of a model data file, results file or answer is longer than this; a longer one is
// reported instead of being read on until memory runs out (a file of endless bytes).
constexpr std::size_t MAX_LINE_LENGTH = 65536;

enum class LineRead { line, end, too_long, failed };

// Reads the next line into `line`, without its line end. too_long: more than
// MAX_LINE_LENGTH characters came before a line end; `line` holds the first
// MAX_LINE_LENGTH and the stream stands just after them (the rest is not read). end: no
// character was left. A last line without a line end is a line. failed: the system could
// not read the stream (a device error, a closed descriptor); the stream is then bad and
// errno holds the system's reason.
inline LineRead read_capped_line(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  if (!in.good() || buffer == nullptr) {
    in.setstate(std::ios::failbit);
    return LineRead::end;
  }
  using traits = std::istream::traits_type;
  // The buffer is read directly, past the stream's own guard: a file buffer reports a read
  // error by throwing, which is turned into `failed` here.
  try {
    for (;;) {
      const traits::int_type c = buffer->sgetc();
      if (traits::eq_int_type(c, traits::eof())) {
        in.setstate(line.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
        return line.empty() ? LineRead::end : LineRead::line;
      }
      if (traits::to_char_type(c) == '\n') {
        buffer->sbumpc();
        return LineRead::line;
      }
      if (line.size() == MAX_LINE_LENGTH) return LineRead::too_long;
      line.push_back(traits::to_char_type(c));
      buffer->sbumpc();
    }
  } catch (const std::ios_base::failure& failure) {
    // The file buffer gives the system's error number as the failure's code.
    const std::error_code& code = failure.code();
    const bool system_reason =
        code.category() == std::generic_category() || code.category() == std::system_category();
    const int reason = system_reason && code.value() != 0 ? code.value() : errno;
    in.setstate(std::ios::badbit);
    errno = reason;
    return LineRead::failed;
  }
}

// Characters shown in a message at most; a longer text is cut and ends in "...".
constexpr std::size_t MAX_SHOWN_CHARS = 40;

// A number as messages show it: the shortest of fixed and exponent form ("%g").
inline std::string shown_number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// The text as a message shows it whole: printable ASCII as it is, any other byte as \xNN,
// so that no control sequence in a name or an answer reaches the user's terminal. Every
// message is written through it (file names from the command line or the environment among
// them); the pieces of a message are plain ASCII.
inline std::string escaped_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      shown.push_back(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(code));
      shown += escaped;
    }
  }
  return shown;
}

// A message of several lines (a note that shows a file's line and how it was read): each line
// escaped as escaped_text does, the line ends kept.
inline std::string escaped_lines(std::string_view text) {
  std::string shown;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos;
       end = text.find('\n', start)) {
    shown += escaped_text(text.substr(start, end - start));
    shown += '\n';
    start = end + 1;
  }
  return shown + escaped_text(text.substr(start));
}

// The text as a message quotes it: escaped as escaped_text does, cut after MAX_SHOWN_CHARS
// characters of the text.
inline std::string shown_text(std::string_view text) {
  if (text.size() <= MAX_SHOWN_CHARS) return escaped_text(text);
  return escaped_text(text.substr(0, MAX_SHOWN_CHARS)) + "...";
}

}  // namespace kaldor
