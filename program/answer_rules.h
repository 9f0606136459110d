// The rules that read the user's answers at the console, each on an answer already read:
//  - integer in w columns: only the first w characters count; blanks in them are zeros
//    (Blanks::as_zeros) or are skipped (Blanks::ignored); an empty answer is 0;
//  - real in 9 columns with one implied decimal, blanks as zeros: without a decimal point
//    the last digit typed is the tenths;
//  - file name: the whole answer without leading and trailing blanks, never empty, without
//    control characters (a NUL would cut the name the system opens);
//  - free form: numbers separated by blanks or commas, over as many lines as it takes
//    (empty lines are skipped).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kaldor {

enum class Blanks { as_zeros, ignored };

// Thrown by a rule, or by an answer check, to refuse an answer; what() says why.
class AnswerRefused : public std::runtime_error {
 public:
  explicit AnswerRefused(const std::string& why) : std::runtime_error(why) {}
};

// Each throws AnswerRefused.
std::int32_t integer_answer(std::string_view answer, std::int32_t width, Blanks blanks);
float real_answer(std::string_view answer);
std::string name_answer(std::string_view answer);
// Parses the numbers of one free-form line into values (appending); throws AnswerRefused.
void free_form_numbers(std::string_view line, std::vector<float>& values);

}  // namespace kaldor
