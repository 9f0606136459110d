#include "formats/fixed_field.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/errors.h"
#include "core/text_lines.h"
#include "formats/fixed_decimal.h"

namespace kaldor {

namespace {

// How the characters of a field were judged. kUnwritable: a number, but one that a field of
// this width and decimals could not have been written with.
enum class FieldStatus { kNumber, kNotANumber, kOutOfRange, kUnwritable };

// The characters of a field with its blanks dropped: blanks anywhere in a field are ignored.
std::string without_blanks(std::string_view chars) {
  std::string packed;
  for (char c : chars) {
    if (c != ' ') packed.push_back(c);
  }
  return packed;
}

// The field as the writers write it: blanks, then [sign] digits with a decimal point and at
// least one digit, then nothing but blanks. Converts it straight from the field's
// characters, which name the same decimal value as the canonical text parse_real builds
// (from_chars rounds either once to the nearest float); false for anything else, and for a
// value beyond a float's range, which parse_real then judges.
bool parse_written_decimal(std::string_view chars, float& value) {
  std::size_t first = 0;
  std::size_t last = chars.size();
  while (first < last && chars[first] == ' ') ++first;
  while (last > first && chars[last - 1] == ' ') --last;
  if (first == last) return false;
  // from_chars takes a minus sign but no plus sign; a sign alone, or two signs, are left to
  // the general reader, which refuses them.
  const bool plus = chars[first] == '+';
  if (plus && ++first == last) return false;
  const std::size_t start = first;
  if (chars[first] == '-') {
    if (plus) return false;
    ++first;
  }
  bool point = false;
  bool digit = false;
  for (std::size_t k = first; k < last; ++k) {
    const char c = chars[k];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!point || !digit) return false;
  float result = 0.0F;
  const char* end = chars.data() + last;
  const auto [ptr, ec] = std::from_chars(chars.data() + start, end, result);
  if (ec != std::errc() || ptr != end) return false;
  value = result;
  return true;
}

// Parses a real field into value. The field's characters, blanks dropped, must be
// [sign] digits [. digits] [(E|D) [sign] digits] with at least one mantissa digit.
// Without a decimal point the last `decimals` mantissa digits are the fraction; an
// exponent scales the value after that.
FieldStatus parse_real(std::string_view chars, std::int32_t decimals, float& value) {
  if (parse_written_decimal(chars, value)) return FieldStatus::kNumber;
  const std::string packed = without_blanks(chars);
  if (packed.empty()) {
    value = 0.0F;
    return FieldStatus::kNumber;
  }

  // 1. Split into sign, integer digits, fraction digits and exponent.
  std::size_t pos = 0;
  bool negative = false;
  if (packed[pos] == '+' || packed[pos] == '-') {
    negative = packed[pos] == '-';
    ++pos;
  }
  std::string whole_digits;
  std::string fraction_digits;
  bool has_point = false;
  for (; pos < packed.size(); ++pos) {
    const char c = packed[pos];
    if (c >= '0' && c <= '9') {
      (has_point ? fraction_digits : whole_digits).push_back(c);
    } else if (c == '.' && !has_point) {
      has_point = true;
    } else {
      break;
    }
  }
  if (whole_digits.empty() && fraction_digits.empty()) return FieldStatus::kNotANumber;

  std::string exponent = "0";
  if (pos < packed.size()) {
    const char marker = packed[pos];
    if (marker != 'E' && marker != 'e' && marker != 'D' && marker != 'd') {
      return FieldStatus::kNotANumber;
    }
    ++pos;
    std::string exponent_chars;
    if (pos < packed.size() && (packed[pos] == '+' || packed[pos] == '-')) {
      exponent_chars.push_back(packed[pos]);
      ++pos;
    }
    bool any_digit = false;
    for (; pos < packed.size(); ++pos) {
      if (packed[pos] < '0' || packed[pos] > '9') return FieldStatus::kNotANumber;
      exponent_chars.push_back(packed[pos]);
      any_digit = true;
    }
    if (!any_digit) return FieldStatus::kNotANumber;
    exponent = exponent_chars;
  }

  // 2. Without a point, the last `decimals` digits are the fraction.
  if (!has_point && decimals > 0) {
    const auto places = static_cast<std::size_t>(decimals);
    if (whole_digits.size() <= places) {
      whole_digits.insert(0, places + 1 - whole_digits.size(), '0');
    }
    fraction_digits = whole_digits.substr(whole_digits.size() - places);
    whole_digits.erase(whole_digits.size() - places);
  }

  // 3. Convert the canonical text, rounding once to the nearest float.
  std::string canonical = negative ? "-" : "";
  canonical += whole_digits.empty() ? "0" : whole_digits;
  canonical += '.';
  canonical += fraction_digits.empty() ? "0" : fraction_digits;
  canonical += 'e';
  canonical += exponent;

  float result = 0.0F;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [ptr, ec] = std::from_chars(first, last, result);
  if (ec == std::errc::result_out_of_range) {
    // Too small for a float reads as zero; too large cannot be held.
    const double wide = std::strtod(canonical.c_str(), nullptr);
    if (std::fabs(wide) < 1.0) {
      value = negative ? -0.0F : 0.0F;
      return FieldStatus::kNumber;
    }
    return FieldStatus::kOutOfRange;
  }
  if (ec != std::errc() || ptr != last) return FieldStatus::kNotANumber;
  value = result;
  return FieldStatus::kNumber;
}

FieldStatus parse_integer(std::string_view chars, std::int32_t& value) {
  const std::string packed = without_blanks(chars);
  if (packed.empty()) {
    value = 0;
    return FieldStatus::kNumber;
  }
  std::size_t start = 0;
  if (packed[0] == '+' || packed[0] == '-') start = 1;
  if (start == packed.size()) return FieldStatus::kNotANumber;
  for (std::size_t k = start; k < packed.size(); ++k) {
    if (packed[k] < '0' || packed[k] > '9') return FieldStatus::kNotANumber;
  }
  // from_chars takes a minus sign but no plus sign.
  const char* first = packed.data() + (packed[0] == '+' ? 1 : 0);
  const char* last = packed.data() + packed.size();
  std::int32_t result = 0;
  const auto [ptr, ec] = std::from_chars(first, last, result);
  if (ec == std::errc::result_out_of_range) return FieldStatus::kOutOfRange;
  if (ec != std::errc() || ptr != last) return FieldStatus::kNotANumber;
  value = result;
  return FieldStatus::kNumber;
}

// The characters of a field as a message shows them: surrounding blanks dropped, anything
// that is not printable written as \xNN.
std::string shown_chars(std::string_view chars) {
  const std::size_t first = chars.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = chars.find_last_not_of(' ');
  return shown_text(chars.substr(first, last - first + 1));
}

[[noreturn]] void throw_field_error(const LineReader& reader, std::int32_t first_column,
                                    std::int32_t width, std::int32_t decimals,
                                    std::string_view what, std::string_view chars,
                                    FieldStatus status) {
  std::string message = reader.file_name() + ", line " + std::to_string(reader.line_number()) +
                        ", columns " + std::to_string(first_column) + "-" +
                        std::to_string(first_column + width - 1) + " (" + std::string(what) +
                        "): \"" + shown_chars(chars) + "\" ";
  switch (status) {
    case FieldStatus::kOutOfRange:
      message += "is out of range";
      break;
    case FieldStatus::kUnwritable:
      message += "is out of range for a field of " + std::to_string(width) + " columns with " +
                 std::to_string(decimals) + " decimals";
      break;
    default:
      message += "is not a number";
      break;
  }
  throw PlacedError(message, {reader.file_name(), reader.line_number(), first_column,
                              first_column + width - 1, ""});
}

std::string right_justified(const std::string& text, std::int32_t width) {
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() > columns) return std::string(columns, '*');
  return std::string(columns - text.size(), ' ') + text;
}

}  // namespace

const std::string& LineReader::next_line(std::string_view what) {
  if (!read_next_line()) throw_read_error(what);
  return line_;
}

bool LineReader::read_next_line() {
  const LineRead read = read_capped_line(in_, line_);
  too_long_ = read == LineRead::too_long;
  read_error_ = read == LineRead::failed ? (errno != 0 ? errno : EIO) : 0;
  if (read != LineRead::line) return false;
  ++line_number_;
  // A file written with CR LF line ends reads the same as one with LF.
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

void LineReader::throw_read_error(std::string_view what) const {
  if (too_long_) {
    throw PlacedError(file_name_ + ", line " + std::to_string(line_number_ + 1) + ": longer than " +
                          std::to_string(MAX_LINE_LENGTH) + " characters; expected " +
                          std::string(what),
                      {file_name_, line_number_ + 1, 0, 0, ""});
  }
  if (read_error_ != 0) {
    throw ReadError("cannot read " + file_name_ + " at line " + std::to_string(line_number_ + 1) +
                    ": " + std::strerror(read_error_));
  }
  const std::string place = file_name_ + ": ";
  if (in_.bad()) {
    throw KaldorError(place + "cannot read line " + std::to_string(line_number_ + 1) +
                      "; expected " + std::string(what));
  }
  throw KaldorError(place + "ends before line " + std::to_string(line_number_ + 1) + "; expected " +
                    std::string(what));
}

bool LineReader::at_end() {
  return in_.peek() == std::istream::traits_type::eof();
}

float LineReader::real_field(std::int32_t first_column, std::int32_t width, std::int32_t decimals,
                             std::string_view what) const {
  const std::string_view chars = field_chars(line_, first_column, width);
  float value = 0.0F;
  const FieldStatus status = parse_real(chars, decimals, value);
  if (status != FieldStatus::kNumber) {
    throw_field_error(*this, first_column, width, decimals, what, chars, status);
  }
  return value;
}

bool LineReader::read_written_real(std::int32_t first_column, std::int32_t width,
                                   std::int32_t decimals, float& value) const {
  return parse_real(field_chars(line_, first_column, width), decimals, value) ==
             FieldStatus::kNumber &&
         fixed_real_fits(value, width, decimals);
}

float LineReader::written_real_field(std::int32_t first_column, std::int32_t width,
                                     std::int32_t decimals, std::string_view what) const {
  const float value = real_field(first_column, width, decimals, what);
  if (!fixed_real_fits(value, width, decimals)) {
    throw_field_error(*this, first_column, width, decimals, what,
                      field_chars(line_, first_column, width), FieldStatus::kUnwritable);
  }
  return value;
}

float LineReader::kept_real_field(std::int32_t first_column, std::int32_t width,
                                  std::int32_t decimals, std::string_view what) const {
  const float value = real_field(first_column, width, decimals, what);
  if (holds_exactly(value, width, decimals)) return value;
  const std::string written = format_fixed_real(value, width, decimals);
  const std::string_view chars = field_chars(line_, first_column, width);
  std::string message = file_name_ + ", line " + std::to_string(line_number_) + ", columns " +
                        std::to_string(first_column) + "-" +
                        std::to_string(first_column + width - 1) + " (" + std::string(what) +
                        "): \"" + shown_chars(chars) + "\" ";
  const std::string places = std::to_string(decimals) + (decimals == 1 ? " decimal" : " decimals");
  if (written.find('*') != std::string::npos) {
    message += "does not fit the field's " + std::to_string(width) + " columns when written with " +
               places + ", as the results file copies it";
  } else {
    const std::size_t first = written.find_first_not_of(' ');
    message += "would be copied into the results file as " + written.substr(first) +
               " (the field holds " + places + "): give the value with at most " + places;
  }
  throw PlacedError(message,
                    {file_name_, line_number_, first_column, first_column + width - 1, ""});
}

std::int32_t LineReader::integer_field(std::int32_t first_column, std::int32_t width,
                                       std::string_view what) const {
  const std::string_view chars = field_chars(line_, first_column, width);
  std::int32_t value = 0;
  const FieldStatus status = parse_integer(chars, value);
  if (status != FieldStatus::kNumber) {
    throw_field_error(*this, first_column, width, 0, what, chars, status);
  }
  return value;
}

bool holds_exactly(float value, std::int32_t width, std::int32_t decimals) {
  const std::string written = format_fixed_real(value, width, decimals);
  if (written.find('*') != std::string::npos) return false;
  float back = 0.0F;
  return parse_real(written, decimals, back) == FieldStatus::kNumber && back == value;
}

bool parse_fixed_real(std::string_view chars, std::int32_t decimals, float& value) {
  return parse_real(chars, decimals, value) == FieldStatus::kNumber;
}

bool parse_fixed_integer(std::string_view chars, std::int32_t& value) {
  return parse_integer(chars, value) == FieldStatus::kNumber;
}

std::string_view field_chars(std::string_view line, std::int32_t first_column, std::int32_t width) {
  if (first_column < 1 || width < 1) return {};
  const auto start = static_cast<std::size_t>(first_column - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<std::size_t>(width));
}

// As append_fixed_real (formats/fixed_decimal.h) writes it.
std::string format_fixed_real(float value, std::int32_t width, std::int32_t decimals) {
  std::string text;
  append_fixed_real(text, value, width, decimals);
  return text;
}

std::string format_fixed_integer(std::int32_t value, std::int32_t width) {
  if (width < 1) return {};
  return right_justified(std::to_string(value), width);
}

}  // namespace kaldor
