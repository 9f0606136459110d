/*
 * Splits CSV text into records of unquoted fields, one per non-blank line, and writes single
 * fields back with matching quoting. read_csv_records cuts the text into lines and hands each to
 * read_record, which records each field's 1-based start column; bad quoting throws an error naming
 * source, line and column.
 */
#include "sweep/csv_records.h"

#include "core/errors.h"

namespace kaldor {

namespace {

[[noreturn]] void refuse(const std::string& source, std::int32_t line, std::size_t column,
                         const std::string& why) {
  throw KaldorError(source + ", line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + why);
}

// Splits one line (without its line end) into a record.
CsvRecord read_record(std::string_view line, std::int32_t number, const std::string& source) {
  CsvRecord record;
  record.line = number;
  std::size_t pos = 0;
  while (true) {
    // Each field's start column is recorded before it is read, so the line "a,,b" gives columns 1,
    // 3 and 4.
    record.columns.push_back(static_cast<std::int32_t>(pos + 1));
    std::string field;
    if (pos < line.size() && line[pos] == '"') {
      const std::size_t opening = pos;
      ++pos;
      while (true) {
        if (pos >= line.size()) {
          refuse(source, number, opening + 1, "the quote opened here is not closed on its line");
        }
        if (line[pos] == '"') {
          // A doubled quote inside a quoted field stands for one quote, and the field goes on.
          if (pos + 1 < line.size() && line[pos + 1] == '"') {
            field.push_back('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field.push_back(line[pos++]);
      }
      // Only a comma or the line end may follow the closing quote, so "ab"c is refused at the c.
      if (pos < line.size() && line[pos] != ',') {
        refuse(source, number, pos + 1, "a quoted field must end at a comma or the line's end");
      }
    } else {
      while (pos < line.size() && line[pos] != ',') {
        if (line[pos] == '"') {
          refuse(source, number, pos + 1,
                 "a quote inside a field that does not begin with one (quote the whole field "
                 "and double the quote)");
        }
        field.push_back(line[pos++]);
      }
    }
    record.fields.push_back(std::move(field));
    if (pos >= line.size()) break;
    // A comma at the very end of the line still loops once more, giving a last empty field.
    ++pos;  // the comma
  }
  record.end_column = static_cast<std::int32_t>(line.size() + 1);
  return record;
}

bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

std::vector<CsvRecord> read_csv_records(std::string_view text, const std::string& source) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<CsvRecord> records;
  std::int32_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is taken whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    // CR LF line ends lose the CR. Blank lines are skipped but still counted, so reported line
    // numbers match the file.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (blank_line(line)) continue;
    records.push_back(read_record(line, number, source));
  }
  return records;
}

std::string csv_field(std::string_view text) {
  std::string plain(text);
  for (char& c : plain) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // Line breaks become spaces. A field is quoted when it holds a comma or quote or has a leading
  // or trailing space, and its quotes are doubled: a"b is written as "a""b".
  const bool quoted = plain.find_first_of(",\"") != std::string::npos ||
                      (!plain.empty() && (plain.front() == ' ' || plain.back() == ' '));
  if (!quoted) return plain;
  std::string written = "\"";
  for (char c : plain) {
    if (c == '"') written.push_back('"');
    written.push_back(c);
  }
  written.push_back('"');
  return written;
}

}  // namespace kaldor
