#include "program/answer_notes.h"

#include <charconv>
#include <vector>

#include "core/text_lines.h"
#include "formats/fixed_field.h"

namespace kaldor {

namespace {

constexpr std::int32_t REAL_COLUMNS = 9;

// The answer with its blanks dropped: the digits as a reader would take them at a glance.
std::string packed(std::string_view answer) {
  std::string text;
  for (char c : answer) {
    if (c != ' ' && c != '\t') text.push_back(c);
  }
  return text;
}

// A float in its shortest decimal form without an exponent: 1000 -> "1000", 0.5 -> "0.5".
std::string decimal_text(float value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return shown_number(value);
  return std::string(text, end);
}

// A value read with an implied decimal, shown with at least one decimal: "100.0".
std::string tenths_text(float value) {
  std::string text = decimal_text(value);
  if (text.find('.') == std::string::npos) text += ".0";
  return text;
}

// "a", "a and b", "a, b and c".
std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) text += k + 1 == parts.size() ? " and " : ", ";
    text += parts[k];
  }
  return text;
}

std::string note_text(std::string_view answer, const std::string& read_as,
                      const std::vector<std::string>& reasons, const std::string& typed,
                      const std::string& meant) {
  std::string text = "\"" + shown_text(answer) + "\" read as " + read_as + " (" + joined(reasons);
  if (!typed.empty()) text += "; type " + typed + " for " + meant;
  return text + ")";
}

std::string only_the_first(std::int32_t width) {
  return "only the first " + std::to_string(width) + " characters count";
}

}  // namespace

std::string plain_number(const std::string& number) {
  return number;
}

std::string yes_or_no(const std::string& number) {
  return number + (number == "1" ? ", meaning yes" : ", meaning no");
}

std::optional<std::string> integer_reading_note(std::string_view answer, std::int32_t width,
                                                Blanks blanks, std::int32_t value,
                                                NumberWords words) {
  if (words == nullptr) words = plain_number;
  // 1. What the digits alone say: the whole answer, blanks dropped.
  const std::string digits = packed(answer);
  std::int32_t meant = 0;
  if (!parse_fixed_integer(digits, meant) || meant == value) return std::nullopt;
  // 2. Which rule made the difference: blanks counted as zeros, or columns left unread.
  const std::string_view columns = answer.substr(0, static_cast<std::size_t>(width));
  std::int32_t without_zeros = 0;
  if (!parse_fixed_integer(columns, without_zeros)) return std::nullopt;
  std::vector<std::string> reasons;
  if (blanks == Blanks::as_zeros && without_zeros != value) {
    reasons.emplace_back("blanks count as zeros");
  }
  if (without_zeros != meant) reasons.push_back(only_the_first(width));
  // 3. What to type instead, when the rule can read it at all.
  std::string typed;
  try {
    if (integer_answer(digits, width, blanks) == meant) typed = digits;
  } catch (const AnswerRefused&) {
  }
  return note_text(answer, words(std::to_string(value)), reasons, typed,
                   words(std::to_string(meant)));
}

std::optional<std::string> real_reading_note(std::string_view answer, float value,
                                             NumberWords words) {
  if (words == nullptr) words = plain_number;
  // 1. What the digits alone say: the whole answer, blanks dropped, no implied decimal.
  const std::string digits = packed(answer);
  float meant = 0.0F;
  if (!parse_fixed_real(digits, 0, meant) || meant == value) return std::nullopt;
  // 2. Which rule made the difference: the same columns read with blanks dropped, then
  //    without the implied decimal, then the whole answer.
  const std::string_view columns = answer.substr(0, static_cast<std::size_t>(REAL_COLUMNS));
  float without_zeros = 0.0F;
  float without_tenths = 0.0F;
  if (!parse_fixed_real(columns, 1, without_zeros) ||
      !parse_fixed_real(columns, 0, without_tenths)) {
    return std::nullopt;
  }
  std::vector<std::string> reasons;
  if (without_zeros != value) reasons.emplace_back("blanks count as zeros");
  if (without_tenths != without_zeros) {
    reasons.emplace_back("without a decimal point the last digit is tenths");
  }
  if (without_tenths != meant) reasons.push_back(only_the_first(REAL_COLUMNS));
  // 3. What to type instead: the digits with a decimal point after the mantissa, when that
  //    fits the columns and reads as meant.
  std::string typed = digits;
  if (typed.find('.') == std::string::npos) {
    const std::size_t exponent = typed.find_first_of("EeDd");
    typed.insert(exponent == std::string::npos ? typed.size() : exponent, ".");
  }
  try {
    if (typed.size() > static_cast<std::size_t>(REAL_COLUMNS) || real_answer(typed) != meant) {
      typed.clear();
    }
  } catch (const AnswerRefused&) {
    typed.clear();
  }
  return note_text(answer, words(tenths_text(value)), reasons, typed, words(decimal_text(meant)));
}

}  // namespace kaldor
