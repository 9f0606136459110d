/*
 * Writes the runs table's header and rows as CSV text, and reads rows back while checking each one
 * against the study's header. runs_table_header lays out the columns in this order: sample and
 * status, the design's columns, the last interval's quantities, wall_ms and message, then the
 * series columns. runs_table_row fills the same columns in the same order from a SampleOutcome,
 * and leaves a cell empty where its flag says the value is unknown. read_runs_rows parses the text
 * one line at a time and takes the header's field count as the width every row must match. It
 * keeps each row re-joined in the writer's own form.
 */
#include "sweep/runs_table.h"

#include <charconv>
#include <cstdio>

#include "core/errors.h"
#include "export/vtk_files.h"
#include "sweep/csv_records.h"

namespace kaldor {

namespace {

// The last interval's quantity columns, in the order runs_table_row appends them after the
// design's cells. Changing this list without changing the row code shifts every later cell.
constexpr const char* kQuantityColumns[] = {
    "rayleigh",          "nusselt",         "t_min_C", "t_max_C",
    "psi_max_abs_cm2_s", "speed_max_cm_yr", "peclet",  "surface_heat_flow_mean_hfu"};

// After the columns of the last interval: what the intervals did over time.
constexpr const char* kSeriesColumns[] = {
    "intervals_run",   "nusselt_change",      "t_max_change_C", "t_max_C_max", "peclet_max",
    "excursion_C_max", "convection_interval", "survey_last_C",  "steady"};

// Strips spaces and tabs from both ends, and an all-blank cell gives an empty string; for example
// " 3.5\t" becomes "3.5".
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The comma is appended whether or not the value is known, so an unknown number still takes its
// column as an empty cell.
void add_number(std::string& row, bool known, float value) {
  row += ',';
  if (known) row += shortest_text(value);
}

// These are the four names status_name can give. A row read back with any other second field is
// refused.
bool known_status(std::string_view status) {
  return status == "ok" || status == "refused" || status == "broke_down" || status == "timed_out";
}

// Rebuilds a record as one CSV line ending in a line feed, quoting through csv_field. A row read
// back in this form compares equal to the header or line the writer made.
std::string joined(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) line += ',';
    line += csv_field(fields[f]);
  }
  line += '\n';
  return line;
}

}  // namespace

// Two points with last temperatures a and b give "a; b", and a series with no points gives an
// empty cell.
std::string survey_last_text(const SampleSeries& series) {
  std::string text;
  for (std::size_t p = 0; p < series.survey_last.size(); ++p) {
    text += (p > 0 ? "; " : "") + shortest_text(series.survey_last[p]);
  }
  return text;
}

std::string runs_table_header(const DesignTable& design) {
  std::string header = "sample,status";
  for (const std::string& column : design.columns) {
    header += ',';
    header += csv_field(column);
  }
  for (const char* column : kQuantityColumns) {
    header += ',';
    header += column;
  }
  header += ",wall_ms,message";
  for (const char* column : kSeriesColumns) {
    header += ',';
    header += column;
  }
  header += '\n';
  return header;
}

std::string runs_table_row(const DesignTable& design, std::size_t s, const SampleOutcome& outcome) {
  // The sample number is written 0-based as passed in. The design cells are trimmed and then
  // quoted where csv_field needs it.
  std::string row = std::to_string(s) + "," + status_name(outcome.status);
  for (const std::string& cell : design.rows.at(s).fields) {
    row += ',';
    row += csv_field(trimmed(cell));
  }
  const bool last = outcome.has_last_interval;
  add_number(row, outcome.has_rayleigh, outcome.rayleigh);
  add_number(row, last, outcome.last.nusselt);
  add_number(row, last, outcome.last.temperature_min);
  add_number(row, last, outcome.last.temperature_max);
  add_number(row, last, outcome.last.stream_function_max_abs);
  add_number(row, last, outcome.last.speed_max);
  add_number(row, last, outcome.last.peclet);
  add_number(row, last, outcome.last.surface_heat_flow_mean);
  // wall_ms always has three decimals, so 1234.5 ms gives "1234.500". Unlike the other numbers,
  // this cell is never empty.
  char wall[32];
  std::snprintf(wall, sizeof wall, "%.3f", outcome.wall_ms);
  row += std::string(",") + wall + "," + csv_field(outcome.message);
  const SampleSeries& series = outcome.series;
  row += ',';
  // intervals_run stays empty for a series that is not known, that is, a run with no interval.
  if (series.known) row += std::to_string(series.intervals_run);
  add_number(row, series.has_change, series.nusselt_change);
  add_number(row, series.has_change, series.t_max_change);
  add_number(row, series.known, series.t_max_max);
  add_number(row, series.known, series.peclet_max);
  add_number(row, series.known, series.excursion_max);
  row += ',';
  // 0 means convection never started and is written as an empty cell, not as 0.
  if (series.convection_interval > 0) row += std::to_string(series.convection_interval);
  row += ',' + csv_field(survey_last_text(series)) + ',';
  // steady is written only when the run was asked to stop on steadiness and has intervals;
  // otherwise the cell stays empty.
  if (series.known && series.steady_asked) row += series.steady ? "yes" : "no";
  row += '\n';
  return row;
}

std::vector<RunsRow> read_runs_rows(std::string_view text, const std::string& source,
                                    const std::string& header, bool has_header) {
  // The width every row must have is the field count of the given header, parsed the same way the
  // rows are.
  const std::vector<CsvRecord> header_records = read_csv_records(header, "the runs table header");
  const std::size_t width = header_records.front().fields.size();
  // What to do about a line that is not a row, in a table or in a journal.
  const std::string remedy =
      has_header ? "; this is not a runs table kaldor-sweep wrote: move it away and run again"
                 : "; delete that line (its sample runs again) or the whole journal (every "
                   "sample in it runs again), and run again";
  // Line by line, so that a damaged line is reported as itself, whatever it holds.
  std::vector<RunsRow> rows;
  // number counts every physical line, blank ones included, so each error message points at that
  // line of the text.
  std::int32_t number = 0;
  // Without a header to expect, as in a journal, rows are read from the first line.
  bool header_seen = !has_header;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line =
        text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    ++number;
    std::vector<CsvRecord> records;
    // A parse failure of this single line is rethrown with its line number and the remedy.
    try {
      records = read_csv_records(line, source);
    } catch (const KaldorError&) {
      throw KaldorError(source + ", line " + std::to_string(number) +
                        ": damaged (a quote that is not closed or out of place)" + remedy);
    }
    // A line yielding no record, such as an empty one, is skipped but still counted.
    if (records.empty()) continue;
    const CsvRecord& record = records.front();
    if (!header_seen) {
      // The header is compared as re-joined text, so a header quoted differently but with the same
      // fields still matches.
      if (joined(record.fields) != header) {
        throw KaldorError(source + ": its header is not the header of this study's runs table");
      }
      header_seen = true;
      continue;
    }
    RunsRow row;
    const std::string& sample = record.fields.front();
    // The parse result is checked only after the width, so a line with too few or too many fields
    // is reported as such first.
    const auto [last, ec] =
        std::from_chars(sample.data(), sample.data() + sample.size(), row.sample);
    if (record.fields.size() != width) {
      throw KaldorError(source + ", line " + std::to_string(number) + ": " +
                        std::to_string(record.fields.size()) + " fields, where this study's " +
                        "rows have " + std::to_string(width) + remedy);
    }
    // The sample must be all digits with nothing after them, and the status must be one of the
    // four names. For example "12x" leaves last short of the end and is refused.
    if (ec != std::errc() || last != sample.data() + sample.size() ||
        !known_status(record.fields[1])) {
      throw KaldorError(source + ", line " + std::to_string(number) +
                        ": not a row of this study's runs table (no sample number and status)" +
                        remedy);
    }
    row.status = record.fields[1];
    // line holds the re-joined form with its line feed, not the raw text read.
    row.line = joined(record.fields);
    row.fields = record.fields;
    row.line_number = number;
    rows.push_back(std::move(row));
  }
  // With a header expected, text that has no records at all is refused here.
  if (!header_seen) {
    throw KaldorError(source + ": its header is not the header of this study's runs table");
  }
  return rows;
}

}  // namespace kaldor
