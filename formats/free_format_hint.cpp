#include "formats/free_format_hint.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/text_lines.h"
#include "formats/fixed_field.h"

namespace kaldor {

namespace {

// The most lines a header takes: records 1 and 2, 31 layers, the fluid, four corners and the
// body.
constexpr std::size_t MAX_HEADER_LINES = 39;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// A run of characters between blanks, by its first and last column (1-based).
struct Token {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

std::vector<Token> tokens_of(const std::string& line) {
  std::vector<Token> tokens;
  for (std::size_t k = 0; k < line.size();) {
    if (is_blank(line[k])) {
      ++k;
      continue;
    }
    const std::size_t start = k;
    while (k < line.size() && !is_blank(line[k])) ++k;
    tokens.push_back({static_cast<std::int32_t>(start + 1), static_cast<std::int32_t>(k)});
  }
  return tokens;
}

std::int32_t last_column(const HeaderFieldColumns& field) {
  return field.first_column + field.width - 1;
}

// The field that holds a column: its index, or the field count for a column past the last
// field (-1 before the first).
std::int32_t field_of(std::int32_t column, const HeaderLineColumns& columns) {
  const auto count = static_cast<std::int32_t>(columns.fields.size());
  for (std::int32_t k = 0; k < count; ++k) {
    const HeaderFieldColumns& field = columns.fields[static_cast<std::size_t>(k)];
    if (column < field.first_column) return k - 1;
    if (column <= last_column(field)) return k;
  }
  return count;
}

bool field_is_blank(const std::string& line, const HeaderFieldColumns& field) {
  for (char c : field_chars(line, field.first_column, field.width)) {
    if (!is_blank(c)) return false;
  }
  return true;
}

// A float in its shortest decimal form without an exponent: 10.302, 0.3, 0.
std::string decimal_text(float value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (ec != std::errc()) return shown_number(value);
  return std::string(text, end);
}

// "columns 1-7, section depth: "10 30 2" read as 10.302 (blanks ignored; ...)".
std::string field_reading(const std::string& line, const HeaderFieldColumns& field) {
  std::string text = "  columns " + std::to_string(field.first_column) + "-" +
                     std::to_string(last_column(field)) + ", " + field.name + ": ";
  const std::string_view chars = field_chars(line, field.first_column, field.width);
  if (chars.empty()) return text + "past the end of the line, read as 0";
  const std::size_t first = chars.find_first_not_of(" \t");
  if (first == std::string_view::npos) return text + "blank, read as 0";
  text += "\"" + shown_text(chars) + "\" ";
  // How the characters were read: their value, then the rules that made it.
  std::vector<std::string> rules;
  const std::size_t last = chars.find_last_not_of(" \t");
  if (chars.substr(first, last - first + 1).find_first_of(" \t") != std::string_view::npos) {
    rules.emplace_back("blanks ignored");
  }
  if (field.integer) {
    std::int32_t value = 0;
    if (!parse_fixed_integer(chars, value)) return text + "is not a whole number";
    text += "read as " + std::to_string(value);
  } else {
    float value = 0.0F;
    float plain = 0.0F;
    if (!parse_fixed_real(chars, field.decimals, value)) return text + "is not a number";
    (void)parse_fixed_real(chars, 0, plain);
    text += "read as " + decimal_text(value);
    if (plain != value) {
      rules.push_back("without a decimal point the last " + std::to_string(field.decimals) +
                      (field.decimals == 1 ? " digit is the decimal" : " digits are decimals"));
    }
  }
  for (std::size_t k = 0; k < rules.size(); ++k) text += (k == 0 ? " (" : "; ") + rules[k];
  if (!rules.empty()) text += ")";
  return text;
}

// The line with its numbers, in the order written, each in its field's columns: how the
// line was probably meant. Nothing when the numbers are more than the fields, one of them is
// not a plain number, or one does not fit its columns.
std::optional<std::string> line_in_columns(const std::string& line,
                                           const HeaderLineColumns& columns) {
  const std::vector<Token> tokens = tokens_of(line);
  if (tokens.size() > columns.fields.size()) return std::nullopt;
  std::string text;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const HeaderFieldColumns& field = columns.fields[k];
    const std::string number =
        line.substr(static_cast<std::size_t>(tokens[k].first - 1),
                    static_cast<std::size_t>(tokens[k].last - tokens[k].first + 1));
    std::string written;
    if (field.integer) {
      std::int32_t value = 0;
      if (!parse_fixed_integer(number, value)) return std::nullopt;
      written = format_fixed_integer(value, field.width);
    } else {
      float value = 0.0F;
      if (!parse_fixed_real(number, 0, value)) return std::nullopt;
      written = format_fixed_real(value, field.width, field.decimals);
    }
    if (written.find('*') != std::string::npos) return std::nullopt;
    text += written;
  }
  return text;
}

}  // namespace

bool looks_free_format(const std::string& line, const HeaderLineColumns& columns) {
  const auto count = static_cast<std::int32_t>(columns.fields.size());
  std::vector<std::int32_t> numbers_in(columns.fields.size(), 0);
  for (const Token& token : tokens_of(line)) {
    const std::int32_t first = field_of(token.first, columns);
    if (first < 0 || first >= count) continue;  // columns that are not read
    ++numbers_in[static_cast<std::size_t>(first)];
    const std::int32_t last = field_of(token.last, columns);
    if (last == first) continue;
    // Past the last field, or into a field without ending where it ends.
    if (last >= count) return true;
    if (token.last != last_column(columns.fields[static_cast<std::size_t>(last)])) return true;
  }
  // Several numbers in one field, a blank field after it: numbers bunched to the left.
  for (std::int32_t k = 0; k < count; ++k) {
    if (numbers_in[static_cast<std::size_t>(k)] < 2) continue;
    for (std::int32_t later = k + 1; later < count; ++later) {
      if (field_is_blank(line, columns.fields[static_cast<std::size_t>(later)])) return true;
    }
  }
  return false;
}

std::optional<std::string> free_format_hint(const std::string& file_name,
                                            const std::vector<std::string>& lines) {
  const std::vector<HeaderLineColumns> layout = header_line_columns(lines);
  std::vector<std::size_t> loose;
  for (std::size_t k = 0; k < layout.size(); ++k) {
    if (looks_free_format(lines[k], layout[k])) loose.push_back(k);
  }
  if (loose.empty()) return std::nullopt;

  // 1. The first such line: what it looks like, and how it was read field by field.
  const std::size_t at = loose.front();
  const std::string& line = lines[at];
  std::string note = file_name + ", line " + std::to_string(at + 1) + ", " + layout[at].record +
                     ", looks written in free format, numbers separated by blanks, but a model " +
                     "data file is read by fixed columns (see the table of columns in README " +
                     "or kaldor(1)). The line was read as:";
  for (const HeaderFieldColumns& field : layout[at].fields)
    note += "\n" + field_reading(line, field);
  // 2. The same numbers in their columns.
  if (const auto meant = line_in_columns(line, layout[at])) {
    note += "\n  With these numbers in their columns the line would be \"" + *meant + "\".";
  }
  // 3. The other lines that look the same.
  if (loose.size() > 1) {
    note += "\n  Line";
    note += loose.size() > 2 ? "s " : " ";
    for (std::size_t k = 1; k < loose.size(); ++k) {
      if (k > 1) note += k + 1 == loose.size() ? " and " : ", ";
      note += std::to_string(loose[k] + 1);
    }
    note += loose.size() > 2 ? " look" : " looks";
    note += " written in free format too.";
  }
  return note;
}

std::optional<std::string> free_format_hint(const std::string& file_name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file_name, ec)) return std::nullopt;
  std::ifstream in(file_name, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < MAX_HEADER_LINES && read_capped_line(in, line) == LineRead::line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return free_format_hint(file_name, lines);
}

}  // namespace kaldor
