// Reading the user's answers at the console, each by its rule:
//  - integer in w columns: only the first w characters count; blanks in them are zeros
//    (Blanks::as_zeros) or are skipped (Blanks::ignored); an empty answer is 0;
//  - real in 9 columns with one implied decimal, blanks as zeros: without a decimal point
//    the last digit typed is the tenths;
//  - file name: the whole answer without leading and trailing blanks, never empty, without
//    control characters (a NUL would cut the name the system opens);
//  - free form: numbers separated by blanks or commas, over as many lines as it takes
//    (empty lines are skipped).
//
// An answer that cannot be read is refused: on a terminal the reason is shown and the
// prompt asked again; with piped input a KaldorError ends the program, since a retry would
// shift every later answer. End of input at an answer is always a KaldorError.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "program/console.h"

namespace kaldor {

enum class Blanks { as_zeros, ignored };

// Thrown by an answer check to refuse an answer; what() says why.
class AnswerRefused : public std::runtime_error {
 public:
  explicit AnswerRefused(const std::string& why) : std::runtime_error(why) {}
};

// The rules on their own, for answers already read. Each throws AnswerRefused.
std::int32_t integer_answer(std::string_view answer, std::int32_t width, Blanks blanks);
float real_answer(std::string_view answer);
std::string name_answer(std::string_view answer);
// Parses the numbers of one free-form line into values (appending); throws AnswerRefused.
void free_form_numbers(std::string_view line, std::vector<float>& values);

class AnswerReader {
 public:
  explicit AnswerReader(Console& console) : console_(console) {}

  std::int32_t integer(std::string_view prompt, std::int32_t width, Blanks blanks);
  // check may throw AnswerRefused to refuse the value read.
  float real(std::string_view prompt, const std::function<void(float)>& check = {});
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
