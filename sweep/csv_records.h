// Comma-separated tables as studies read and write them (the design a study is made from, and
// the runs table it writes): one record per line, fields separated by commas; a field in
// double quotes may hold commas and quotes (doubled). Lines end in LF or CR LF, blank lines
// are skipped, and a UTF-8 byte order mark before the first line is ignored. A record never
// spans lines: a quoted line break is refused, so that every row of a runs table is one line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kaldor {

struct CsvRecord {
  std::int32_t line = 0;              // 1-based line of the text
  std::vector<std::string> fields;    // unquoted
  std::vector<std::int32_t> columns;  // 1-based column where each field begins
  std::int32_t end_column = 0;        // the column just past the record's last character
};

// The records of text. Throws KaldorError "SOURCE, line L, column C: ..." for a quote that is
// never closed on its line, characters after a closing quote, or a quote inside an unquoted
// field.
std::vector<CsvRecord> read_csv_records(std::string_view text, const std::string& source);

// The field as a table writes it: as it is, or in double quotes (inner quotes doubled) when it
// holds a comma, a quote or blanks at either end. Line breaks become blanks.
std::string csv_field(std::string_view text);

}  // namespace kaldor
