/*
 * Reads one answer line into a value by the console rules: whole numbers and reals are cut to
 * their fixed columns and parsed by the fixed-field readers, names are trimmed and screened, and
 * free-form lines are split into numbers. A refused answer throws AnswerRefused with the answer
 * shown, and the caller decides whether to ask again.
 */
#include "program/answer_rules.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/text_lines.h"
#include "formats/fixed_field.h"

namespace kaldor {

namespace {

std::string trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  return std::string(text.substr(first, last - first));
}

// The first `width` characters, with blanks turned into zeros when they count as digits.
std::string columns_of(std::string_view answer, std::int32_t width, Blanks blanks) {
  // An answer shorter than width is taken whole. Only spaces become zeros, so with
  // Blanks::as_zeros "5 " in three columns reads as "50", while a tab is left for the parser.
  std::string chars(answer.substr(0, static_cast<std::size_t>(width)));
  if (blanks == Blanks::as_zeros) {
    for (char& c : chars) {
      if (c == ' ') c = '0';
    }
  }
  return chars;
}

}  // namespace

std::int32_t integer_answer(std::string_view answer, std::int32_t width, Blanks blanks) {
  std::string chars = columns_of(answer, width, blanks);
  std::int32_t value = 0;
  if (!parse_fixed_integer(chars, value)) {
    throw AnswerRefused("\"" + shown_text(answer) + "\" is not a whole number");
  }
  return value;
}

float real_answer(std::string_view answer) {
  // Nine columns with one implied decimal. An infinite or NaN result is refused just as text is.
  std::string chars = columns_of(answer, 9, Blanks::as_zeros);
  float value = 0.0F;
  if (!parse_fixed_real(chars, 1, value) || !std::isfinite(value)) {
    throw AnswerRefused("\"" + shown_text(answer) + "\" is not a number");
  }
  return value;
}

std::string name_answer(std::string_view answer) {
  // White space of any kind is dropped from both ends first, so an answer of blanks alone is
  // refused as empty.
  std::string name = trimmed(answer);
  if (name.empty()) throw AnswerRefused("a file name is needed");
  // The system takes a name up to its first NUL, so a name holding one opens another file
  // than the one named (and checked); other control characters are refused with it.
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || code == 0x7F) {
      throw AnswerRefused("\"" + shown_text(name) + "\" holds a control character, which a file " +
                          "name may not");
    }
  }
  return name;
}

void free_form_numbers(std::string_view line, std::vector<float>& values) {
  std::string token;
  auto flush = [&]() {
    if (token.empty()) return;
    std::string text = token;
    // A D exponent is read as E, so "1.5D2" gives 150.
    for (char& c : text) {
      if (c == 'd' || c == 'D') c = 'E';
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    // The whole token must be consumed, so "12x" is refused rather than read as 12.
    if (end == begin || *end != '\0' || !std::isfinite(value)) {
      throw AnswerRefused("\"" + shown_text(token) + "\" is not a number");
    }
    values.push_back(static_cast<float>(value));
    token.clear();
  };
  // Runs of separators give empty tokens, which flush skips. Values parsed before a refused token
  // stay appended to values.
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') {
      flush();
    } else {
      token += c;
    }
  }
  flush();
}

}  // namespace kaldor
