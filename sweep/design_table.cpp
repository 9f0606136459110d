/*
 * Reads a study's design from CSV text and turns one of its rows into what a sample runs.
 * read_design refuses a malformed table as a whole, naming its line and column: it checks for
 * empty or repeated header names, a missing years column, rows wider or narrower than the header,
 * and a table with no rows. sample_setup then parses each non-blank cell of row s according to its
 * column's kind, throwing RunRefused for that sample alone. A years value must also be one that an
 * answer of kConsoleYearsWidth characters states exactly. console_years_text and console_years
 * both search fixed-decimal texts from the most decimals down to decide this.
 */
#include "sweep/design_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/errors.h"
#include "core/text_lines.h"

namespace kaldor {

namespace {

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Any name other than the four answers is treated as a model parameter; set_header_parameter
// decides later whether the model has it.
DesignColumn column_kind(std::string_view name) {
  if (name == "years") return DesignColumn::kYears;
  if (name == "intervals") return DesignColumn::kIntervals;
  if (name == "substeps") return DesignColumn::kSubsteps;
  if (name == "survey") return DesignColumn::kSurvey;
  return DesignColumn::kParameter;
}

[[noreturn]] void refuse_table(const DesignTable& design, std::int32_t line, std::int32_t column,
                               const std::string& why) {
  throw KaldorError(design.source + ", line " + std::to_string(line) + ", column " +
                    std::to_string(column) + ": " + why);
}

// A plain decimal number ("20000", "0.3", "-1.5", "2e-3"); false for anything else,
// infinities and NaN included.
bool plain_number(std::string_view text, double& value) {
  // One leading '+' is dropped because from_chars takes none, so "+2e-3" gives 0.002 while "++1"
  // is refused. from_chars also reads "inf" and "nan", which isfinite then refuses, and end ==
  // last refuses trailing text such as "3km".
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.starts_with('+')) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  return ec == std::errc() && end == last && std::isfinite(value);
}

double number_cell(const std::string& column, std::string_view text) {
  double value = 0.0;
  if (!plain_number(text, value)) {
    throw RunRefused(column + ": \"" + shown_text(text) + "\" is not a plain decimal number");
  }
  return value;
}

std::int64_t whole_cell(const std::string& column, std::string_view text) {
  const double value = number_cell(column, text);
  // The value must be integral and at most 1e15 in size, so the cast is in range and exact: "3.0"
  // gives 3, while "2.5" and "1e16" are refused.
  if (value != std::floor(value) || std::fabs(value) > 1e15) {
    throw RunRefused(column + ": \"" + shown_text(text) + "\" is not a whole number");
  }
  return static_cast<std::int64_t>(value);
}

// "x z; x z": points separated by semicolons, each two numbers separated by blanks or a comma.
std::vector<SurveyPoint> survey_cell(std::string_view text) {
  std::vector<SurveyPoint> points;
  // Points are split at ';' and empty pieces are skipped, so a trailing ';' is harmless. Each
  // piece is then split at runs of blanks, tabs or commas and must yield exactly two numbers, e.g.
  // "1 2; 3,4;" gives (1,2) and (3,4).
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view point = trimmed(text.substr(0, end));
    // With no ';' left, the rest of the text is consumed and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (point.empty()) continue;
    std::vector<std::string_view> parts;
    std::size_t pos = 0;
    while (pos < point.size()) {
      const std::size_t start = point.find_first_not_of(" \t,", pos);
      if (start == std::string_view::npos) break;
      const std::size_t stop = point.find_first_of(" \t,", start);
      parts.push_back(point.substr(start, stop - start));
      pos = stop == std::string_view::npos ? point.size() : stop;
    }
    double x = 0.0;
    double z = 0.0;
    if (parts.size() != 2 || !plain_number(parts[0], x) || !plain_number(parts[1], z)) {
      throw RunRefused("survey: \"" + shown_text(point) +
                       "\" is not a point (x and z in km, points separated by \";\")");
    }
    points.push_back({static_cast<float>(x), static_cast<float>(z)});
  }
  return points;
}

// years as fixed text with `decimals` decimals, the point always written.
std::string fixed_years(double years, std::int32_t decimals) {
  // Sized for %f of a very large finite double; the callers ask for at most seven decimals.
  char text[400];
  // The '#' flag keeps the point even with no decimals: 5 with 0 decimals gives "5.".
  std::snprintf(text, sizeof text, "%#.*f", static_cast<int>(decimals), years);
  return text;
}

}  // namespace

std::optional<std::string> console_years_text(double years) {
  if (!std::isfinite(years)) return std::nullopt;
  // Starts at width minus two (seven decimals, leaving a digit and the point). Only the first text
  // that fits is tested. For 749452.4, two decimals give "749452.40" (9 characters), which reads
  // back as the same double. For 749452.4069, "749452.41" does not read back, so the result is
  // nothing.
  for (std::int32_t decimals = kConsoleYearsWidth - 2; decimals >= 0; --decimals) {
    const std::string text = fixed_years(years, decimals);
    if (static_cast<std::int32_t>(text.size()) > kConsoleYearsWidth) continue;
    // Exact comparison: the text must read back as the very same double.
    if (std::strtod(text.c_str(), nullptr) == years) return text;
    break;  // fewer decimals hold it no better
  }
  return std::nullopt;
}

double console_years(double years) {
  if (!std::isfinite(years)) return std::nan("");
  // Returns the value of the first text that fits, which has the most decimals. For 1e8, even
  // "100000000." has 10 characters, so the result is NaN.
  for (std::int32_t decimals = kConsoleYearsWidth - 2; decimals >= 0; --decimals) {
    const std::string text = fixed_years(years, decimals);
    if (static_cast<std::int32_t>(text.size()) <= kConsoleYearsWidth) {
      return std::strtod(text.c_str(), nullptr);
    }
  }
  return std::nan("");
}

DesignTable read_design(std::string_view text, const std::string& source) {
  DesignTable design;
  design.source = source;
  std::vector<CsvRecord> records = read_csv_records(text, source);
  // Empty text, or only blank lines, gives no records.
  if (records.empty()) {
    throw KaldorError(source + ": empty; a design needs a header line naming its columns");
  }

  // 1. The header: names, each once.
  const CsvRecord& header = records.front();
  std::set<std::string> seen;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const std::string name(trimmed(header.fields[c]));
    // A name counts as empty after trimming, so a header cell of blanks is refused too.
    if (name.empty()) refuse_table(design, header.line, header.columns[c], "a column has no name");
    if (!seen.insert(name).second) {
      refuse_table(design, header.line, header.columns[c],
                   "the column " + shown_text(name) + " is named twice");
    }
    design.columns.push_back(name);
    // kinds stays parallel to columns, one entry per header field.
    design.kinds.push_back(column_kind(name));
  }
  if (!seen.contains("years")) {
    refuse_table(design, header.line, 1,
                 "no years column: every sample needs the total time of its run");
  }

  // 2. Every row as wide as the header.
  for (std::size_t r = 1; r < records.size(); ++r) {
    const CsvRecord& row = records[r];
    if (row.fields.size() != header.fields.size()) {
      const bool more = row.fields.size() > header.fields.size();
      // With too many fields, the first surplus field's column is reported; with too few, the
      // column just past the record's end.
      refuse_table(design, row.line, more ? row.columns[header.fields.size()] : row.end_column,
                   "this row has " + std::to_string(row.fields.size()) +
                       (row.fields.size() == 1 ? " field" : " fields") + "; the header names " +
                       std::to_string(header.fields.size()) + " columns");
    }
  }
  if (records.size() == 1) {
    throw KaldorError(source + ": no samples (a header line and no rows)");
  }
  // The header is dropped and the records are moved, so rows[s] is sample s and keeps its text
  // line for messages.
  design.rows.assign(std::make_move_iterator(records.begin() + 1),
                     std::make_move_iterator(records.end()));
  return design;
}

SampleSetup sample_setup(const ModelHeader& base, const DesignTable& design, std::size_t s) {
  SampleSetup setup{base, {}};
  // at() throws for s not below sample_count().
  const CsvRecord& row = design.rows.at(s);
  bool have_years = false;
  for (std::size_t c = 0; c < design.columns.size(); ++c) {
    const std::string_view cell = trimmed(row.fields[c]);
    // A blank cell leaves the base header's value, or the request's default, in place.
    if (cell.empty()) continue;
    const std::string& column = design.columns[c];
    switch (design.kinds[c]) {
      case DesignColumn::kYears:
        setup.request.years = number_cell(column, cell);
        // Refused when no answer of kConsoleYearsWidth characters states the value exactly; the
        // nearest value that fits is named unless the value is too large for any.
        if (!console_years_text(setup.request.years)) {
          const double nearest = console_years(setup.request.years);
          throw RunRefused(
              "years: \"" + shown_text(cell) + "\" has more digits than the console's answer of " +
              std::to_string(kConsoleYearsWidth) + " characters holds" +
              (std::isnan(nearest) ? std::string()
                                   : "; the nearest it holds is " + *console_years_text(nearest)));
        }
        have_years = true;
        break;
      case DesignColumn::kIntervals:
        setup.request.intervals = whole_cell(column, cell);
        break;
      case DesignColumn::kSubsteps:
        setup.request.substeps = whole_cell(column, cell);
        break;
      case DesignColumn::kSurvey:
        setup.request.survey = survey_cell(cell);
        break;
      case DesignColumn::kParameter:
        set_header_parameter(setup.header, column, number_cell(column, cell));
        break;
    }
  }
  // Every design has a years column, but a blank years cell in this row still leaves the sample
  // without a time.
  if (!have_years) throw RunRefused("years: empty; every sample needs the total time of its run");
  return setup;
}

}  // namespace kaldor
