// Fixed-column text fields, shared by the model data file and the results file.
//
// A real of w columns with d decimals ("fixed w.d"): read as written when it holds a
// decimal point, otherwise its last d digits are the fraction; optional sign and E or D
// exponent; blanks anywhere are ignored; an all-blank field, or one that lies beyond the
// end of a short line, is 0. An integer of w columns: optionally signed digits, blanks
// ignored. Written values are right-justified with exactly d decimals; a value that does
// not fit is written as asterisks across the whole field.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

namespace kaldor {

// Lines of a text file with their numbers, for reading records and naming the place of a
// fault in an error report.
class LineReader {
 public:
  LineReader(std::istream& in, std::string file_name) : in_(in), file_name_(std::move(file_name)) {}

  // The next line (without its line end). At end of file throws KaldorError naming the
  // file, the line number expected and `what` was being read.
  const std::string& next_line(std::string_view what);
  // The same, with `what` worked out by describe() only when the error is reported (for a
  // reader of many lines, whose descriptions would cost more than the reading).
  template <typename Describe>
  const std::string& next_line_described(const Describe& describe) {
    if (!read_next_line()) throw_read_error(describe());
    return line_;
  }
  // True when no further line can be read.
  bool at_end();

  const std::string& file_name() const { return file_name_; }
  std::int32_t line_number() const { return line_number_; }
  const std::string& line() const { return line_; }

  // Reads a field of the current line; a field that is not a number throws KaldorError
  // naming the file, line, columns and the characters found.
  float real_field(std::int32_t first_column, std::int32_t width, std::int32_t decimals,
                   std::string_view what) const;
  std::int32_t integer_field(std::int32_t first_column, std::int32_t width,
                             std::string_view what) const;
  // A real field that must also hold a value that format_fixed_real could have written in
  // the same width and decimals (a value written with an exponent beyond that is refused).
  float written_real_field(std::int32_t first_column, std::int32_t width, std::int32_t decimals,
                           std::string_view what) const;
  // A real field whose value must come back unchanged when written again in the same width
  // and decimals (a model header value that a results file copies): refuses a value that
  // would be written as asterisks or rounded to another number.
  float kept_real_field(std::int32_t first_column, std::int32_t width, std::int32_t decimals,
                        std::string_view what) const;
  // The same, with `what` worked out by describe() only when the error is reported.
  template <typename Describe>
  float written_real_field_described(std::int32_t first_column, std::int32_t width,
                                     std::int32_t decimals, const Describe& describe) const {
    float value = 0.0F;
    if (read_written_real(first_column, width, decimals, value)) return value;
    return written_real_field(first_column, width, decimals, describe());
  }

 private:
  // Reads the next line as next_line does; false when next_line throws, which
  // throw_read_error(what) then does.
  bool read_next_line();
  [[noreturn]] void throw_read_error(std::string_view what) const;
  // The field as written_real_field reads it; false when written_real_field would throw.
  bool read_written_real(std::int32_t first_column, std::int32_t width, std::int32_t decimals,
                         float& value) const;

  std::istream& in_;
  std::string file_name_;
  std::string line_;
  std::int32_t line_number_ = 0;
  bool too_long_ = false;  // the last line read failed by being too long
  int read_error_ = 0;     // the system's error when the last line could not be read
};

// Parses the characters of one field. Return false when they do not form a number.
bool parse_fixed_real(std::string_view chars, std::int32_t decimals, float& value);
bool parse_fixed_integer(std::string_view chars, std::int32_t& value);

// The characters of columns first_column .. first_column + width - 1 of line (1-based),
// cut short where the line ends.
std::string_view field_chars(std::string_view line, std::int32_t first_column, std::int32_t width);

std::string format_fixed_real(float value, std::int32_t width, std::int32_t decimals);
// True when value, written by format_fixed_real in width and decimals and read back, is the
// same number: it fits the field and needs no more decimals than the field has.
bool holds_exactly(float value, std::int32_t width, std::int32_t decimals);
std::string format_fixed_integer(std::int32_t value, std::int32_t width);

}  // namespace kaldor
