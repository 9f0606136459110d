#include "program/answers.h"

#include <cctype>

#include "core/errors.h"
#include "core/text_lines.h"
#include "program/answer_notes.h"

namespace kaldor {

namespace {

// The prompt as it reads in a message: without its surrounding blanks, quoted.
std::string prompt_for_message(std::string_view prompt) {
  std::size_t first = 0;
  std::size_t last = prompt.size();
  while (first < last && std::isspace(static_cast<unsigned char>(prompt[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(prompt[last - 1]))) --last;
  return "\"" + std::string(prompt.substr(first, last - first)) + "\"";
}

}  // namespace

std::string AnswerReader::next_line(std::string_view label) {
  std::optional<std::string> answer = console_.read_answer();
  if (!answer) {
    throw KaldorError("input ended before the answer to " + prompt_for_message(label));
  }
  if (console_.last_answer_too_long()) {
    throw AnswerRefused("the answer is longer than " + std::to_string(MAX_LINE_LENGTH) +
                        " characters");
  }
  return *answer;
}

template <typename T>
T AnswerReader::ask(std::string_view prompt, const std::function<T(const std::string&)>& read,
                    std::string_view label) {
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

std::int32_t AnswerReader::integer(std::string_view prompt, std::int32_t width, Blanks blanks,
                                   const std::function<void(std::int32_t)>& check,
                                   NumberWords words) {
  return ask<std::int32_t>(prompt, [&](const std::string& answer) {
    const std::int32_t value = integer_answer(answer, width, blanks);
    if (check) check(value);
    if (auto note = integer_reading_note(answer, width, blanks, value, words)) console_.note(*note);
    return value;
  });
}

float AnswerReader::real(std::string_view prompt, const std::function<void(float)>& check,
                         NumberWords words) {
  return ask<float>(prompt, [&](const std::string& answer) {
    const float value = real_answer(answer);
    if (check) check(value);
    if (auto note = real_reading_note(answer, value, words)) console_.note(*note);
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
    std::vector<float> values;
    std::string line = first_line;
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

void AnswerReader::discard_integer(std::string_view lines, std::string_view asked_by,
                                   std::int32_t width) {
  (void)ask<std::int32_t>(
      lines,
      [&](const std::string& answer) { return integer_answer(answer, width, Blanks::as_zeros); },
      asked_by);
}

}  // namespace kaldor
