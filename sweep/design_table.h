// The design of a study: a table with one row per sample, whose columns are parameter names
// of the model header (`permeability`, `layer2.conductivity`, `body.temperature_c`, ...) and
// the run's answers `years`, `intervals`, `substeps` and `survey` ("x z; x z", km). Values
// are plain decimal numbers in the units the name carries; an empty cell keeps the base
// model's value (or the answer's default).
//
// A table that cannot be read as a table is refused as a whole, naming its line and column;
// a value that a sample cannot be run with is refused for that sample alone (sample_setup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/model_header.h"
#include "runs/run_request.h"
#include "sweep/csv_records.h"

namespace kaldor {

enum class DesignColumn { kYears, kIntervals, kSubsteps, kSurvey, kParameter };

struct DesignTable {
  std::string source;                // the design's name, for messages
  std::vector<std::string> columns;  // as the header names them
  std::vector<DesignColumn> kinds;   // what each column sets
  std::vector<CsvRecord> rows;       // one per sample, in sample order

  std::size_t sample_count() const { return rows.size(); }
};

// Reads the design. Throws KaldorError naming the line and column of a malformed table: a
// quote out of place, a row with more or fewer fields than the header, an empty or repeated
// column name, no `years` column, or no rows at all.
DesignTable read_design(std::string_view text, const std::string& source);

// The total time is taken as the console program takes its answer: at most 9 characters,
// the point included ("749452.4", "0.0000010"). A years value with more digits than such an
// answer holds is refused for its sample (749452.4069 would be recorded as a time the console
// cannot be asked for); the samplers round to what fits (console_years).
inline constexpr std::int32_t kConsoleYearsWidth = 9;

// The answer of at most kConsoleYearsWidth characters that is `years` exactly (as a double),
// or nothing.
std::optional<std::string> console_years_text(double years);

// years rounded to the most decimals an answer of kConsoleYearsWidth characters holds; NaN
// for a value too large for any (100,000,000 years and more).
double console_years(double years);

// What one sample runs: the base header with the row's parameters set, and its request.
struct SampleSetup {
  ModelHeader header;
  RunRequest request;
};

// The setup of sample s (0-based). Throws RunRefused naming the column for a value that is not
// a number, a count that is not a whole number, a survey point that is not two numbers, and
// KaldorError for a parameter the model does not have or a value its field cannot hold.
SampleSetup sample_setup(const ModelHeader& base, const DesignTable& design, std::size_t s);

}  // namespace kaldor
