// Reading the user's answers at the console, each by its rule (program/answer_rules.h).
//
// An answer that cannot be read is refused: on a terminal the reason is shown and the
// prompt asked again; with piped input a KaldorError ends the program, since a retry would
// shift every later answer. End of input at an answer is always a KaldorError.
//
// An integer or real answer whose value, by its rule, differs from what its digits alone say
// ("1000" as 100.0 years, "5 " as 50) is taken as the rule reads it, and a note on standard
// error says how it was read and what to type instead (program/answer_notes.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/answer_notes.h"
#include "program/answer_rules.h"
#include "program/console.h"

namespace kaldor {

class AnswerReader {
 public:
  explicit AnswerReader(Console& console) : console_(console) {}

  // check may throw AnswerRefused to refuse the value read; words: how a note words the
  // question's numbers.
  std::int32_t integer(std::string_view prompt, std::int32_t width, Blanks blanks,
                       const std::function<void(std::int32_t)>& check = {},
                       NumberWords words = nullptr);
  // check may throw AnswerRefused to refuse the value read.
  float real(std::string_view prompt, const std::function<void(float)>& check = {},
             NumberWords words = nullptr);
  // check may throw AnswerRefused, or KaldorError, to refuse the name (a file that cannot be
  // used): on a terminal the name is asked again; with piped input the error ends the program.
  std::string name(std::string_view prompt,
                   const std::function<void(const std::string&)>& check = {});
  // check may throw AnswerRefused to refuse the values read.
  std::vector<float> free_form(std::string_view prompt, std::int32_t count,
                               const std::function<void(const std::vector<float>&)>& check = {});
  // An answer asked for by whole lines (each ending in a line end) instead of a prompt, read
  // as an integer in `width` columns, blanks as zeros, and discarded; `asked_by` names it
  // in messages. A refused answer on a terminal shows the lines again.
  void discard_integer(std::string_view lines, std::string_view asked_by, std::int32_t width);

  Console& console() { return console_; }

 private:
  // Asks prompt until read() accepts the answer (terminal) or fails (piped input).
  // `label` names the question in messages (the prompt itself when empty).
  template <typename T>
  T ask(std::string_view prompt, const std::function<T(const std::string&)>& read,
        std::string_view label = {});
  std::string next_line(std::string_view label);

  Console& console_;
};

}  // namespace kaldor
