// Notes on answers whose value, read by their fixed-column rule, is not what their digits
// alone say: "1000" as a total time is 100.0 years (without a decimal point the last digit is
// the tenths), "5 " as an interval count is 50 (a blank among the columns is a 0), "1000" as
// an interval count is 100 (only the first three characters count). The dialogue reads such
// answers as its rules say; the note, on standard error, tells the user what happened and
// what to type instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "program/answer_rules.h"

namespace kaldor {

// How a note on an answer words a number of its question ("100.0 years", "port 9600",
// "10, meaning no"), given the number as the note shows it. Null: the number alone.
using NumberWords = std::string (*)(const std::string& number);

// The number as it stands: the words of a question whose answer is a plain number.
std::string plain_number(const std::string& number);
// The words of a yes-or-no question, where 1 is yes: "10, meaning no".
std::string yes_or_no(const std::string& number);

// The note for an integer answer read in `width` columns (its value `value`), or nothing
// when the digits typed, without their blanks, say the same.
std::optional<std::string> integer_reading_note(std::string_view answer, std::int32_t width,
                                                Blanks blanks, std::int32_t value,
                                                NumberWords words);

// The note for a real answer read in 9 columns with one implied decimal, blanks as zeros.
std::optional<std::string> real_reading_note(std::string_view answer, float value,
                                             NumberWords words);

}  // namespace kaldor
