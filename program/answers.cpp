/*
 * Asks the user questions at the console and reads the answers by the fixed-column, file-name and
 * free-form rules. AnswerReader::ask is the loop every question goes through: it prompts, reads a
 * line through next_line, applies the rule and any check, and on AnswerRefused either asks again
 * when the console is interactive or ends the run with KaldorError when it is not. End of input
 * always ends the run.
 */
#include "program/answers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/errors.h"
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

// The prompt as it reads in a message: without its trailing blanks.
std::string prompt_for_message(std::string_view prompt) {
  std::string text = trimmed(prompt);
  return "\"" + text + "\"";
}

// The first `width` characters, with blanks turned into zeros when they count as digits.
std::string columns_of(std::string_view answer, std::int32_t width, Blanks blanks) {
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
  std::string chars = columns_of(answer, 9, Blanks::as_zeros);
  float value = 0.0F;
  if (!parse_fixed_real(chars, 1, value) || !std::isfinite(value)) {
    throw AnswerRefused("\"" + shown_text(answer) + "\" is not a number");
  }
  return value;
}

std::string name_answer(std::string_view answer) {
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
    for (char& c : text) {
      if (c == 'd' || c == 'D') c = 'E';
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    double value = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(value)) {
      throw AnswerRefused("\"" + shown_text(token) + "\" is not a number");
    }
    values.push_back(static_cast<float>(value));
    token.clear();
  };
  for (char c : line) {
    if (c == ' ' || c == ',' || c == '\t') {
      flush();
    } else {
      token += c;
    }
  }
  flush();
}

std::string AnswerReader::next_line(std::string_view label) {
  std::optional<std::string> answer = console_.read_answer();
  // End of input throws KaldorError rather than AnswerRefused, so ask does not catch it and the
  // run stops instead of prompting again with nothing left to read.
  if (!answer) {
    throw KaldorError("input ended before the answer to " + prompt_for_message(label));
  }
  // An over-long line is refused as an answer, so an interactive user is asked the question again.
  if (console_.last_answer_too_long()) {
    throw AnswerRefused("the answer is longer than " + std::to_string(MAX_LINE_LENGTH) +
                        " characters");
  }
  return *answer;
}

template <typename T>
T AnswerReader::ask(std::string_view prompt, const std::function<T(const std::string&)>& read,
                    std::string_view label) {
  // The label names the question in messages, so a caller can name it apart from the prompt text
  // shown.
  if (label.empty()) label = prompt;
  for (;;) {
    console_.prompt(prompt);
    try {
      return read(next_line(label));
    } catch (const AnswerRefused& refused) {
      if (!console_.interactive()) {
        throw KaldorError("answer to " + prompt_for_message(label) + " refused: " + refused.what());
      }
      console_.line(std::string(" ") + refused.what() + "; please answer again.");
    }
  }
}

std::int32_t AnswerReader::integer(std::string_view prompt, std::int32_t width, Blanks blanks) {
  return ask<std::int32_t>(
      prompt, [&](const std::string& answer) { return integer_answer(answer, width, blanks); });
}

float AnswerReader::real(std::string_view prompt, const std::function<void(float)>& check) {
  return ask<float>(prompt, [&](const std::string& answer) {
    const float value = real_answer(answer);
    // A check may throw AnswerRefused to refuse a value that parses, which sends the user back to
    // the prompt.
    if (check) check(value);
    return value;
  });
}

std::string AnswerReader::name(std::string_view prompt,
                               const std::function<void(const std::string&)>& check) {
  return ask<std::string>(prompt, [&](const std::string& answer) {
    std::string name = name_answer(answer);
    if (!check) return name;
    try {
      check(name);
    } catch (const KaldorError& e) {
      if (!console_.interactive()) throw;
      throw AnswerRefused(e.what());
    }
    return name;
  });
}

std::vector<float> AnswerReader::free_form(
    std::string_view prompt, std::int32_t count,
    const std::function<void(const std::vector<float>&)>& check) {
  return ask<std::vector<float>>(prompt, [&](const std::string& first_line) {
    // values belongs to this attempt, so a refused number on any line discards the numbers already
    // typed, and the whole answer is asked again from its prompt.
    std::vector<float> values;
    std::string line = first_line;
    // Further lines are read without a new prompt until count values are in, and empty lines add
    // nothing. With count 3, "1 2" then "3 4" gives 1, 2, 3, 4, and resize keeps 1, 2, 3.
    for (;;) {
      free_form_numbers(line, values);
      if (static_cast<std::int32_t>(values.size()) >= count) break;
      line = next_line(prompt);
    }
    values.resize(static_cast<std::size_t>(count));
    if (check) check(values);
    return values;
  });
}

// The answer must still read as a whole number in width columns, with blanks as zeros, and is then
// thrown away. asked_by names the question in messages.
void AnswerReader::discard_integer(std::string_view lines, std::string_view asked_by,
                                   std::int32_t width) {
  (void)ask<std::int32_t>(
      lines,
      [&](const std::string& answer) { return integer_answer(answer, width, Blanks::as_zeros); },
      asked_by);
}

}  // namespace kaldor
