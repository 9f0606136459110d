// The results file: the model header, the interval count, then one block per recorded
// interval (time, temperature field, stream-function field; fixed 9.1, 9.2, 9.4, six
// values per line, row by row from the surface).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "formats/fixed_field.h"
#include "formats/model_header.h"
#include "model/fields.h"

namespace kaldor {

// Lines in one interval block.
constexpr std::int32_t INTERVAL_BLOCK_LINES = 373;

// Creates (or replaces) the file and writes the header. Throws KaldorError when the file
// cannot be created or written.
void start_results_file(std::ofstream& out, const std::string& name, const ModelHeader& header);
void write_interval_count(std::ostream& out, std::int32_t interval_count);

// Why the results file cannot hold the block times of a run of total_time years recorded in
// interval_count intervals (0 counts as one), or "" when it can: each block's time is written
// in 9 columns with 1 decimal, and the last block's is the largest.
std::string block_times_fault(float total_time, std::int32_t interval_count);
void write_interval_block(std::ostream& out, float time_years, const Fields& fields);

// Why the results file cannot hold the fields of a model with this header, or "" when it can:
// the file holds the classic grid of 31 x 31 nodes only, and the message names where the
// results of a model on another grid can go.
std::string results_grid_fault(const ModelHeader& header);

// One interval block as read: the time at the end of the interval and its two fields.
struct IntervalBlock {
  float time_years = 0.0F;
  Fields fields;
};

// True when every temperature and stream-function value of the fields can be written in its
// fixed field and so read back: finite, and no wider than the field when rounded to its
// decimals (temperatures from -99999.99 to 999999.99, stream-function values from -999.9999
// to 9999.9999). A run whose fields leave these bounds has broken down as surely as one
// whose values are no longer finite.
bool fields_fit_results_file(const Fields& fields);

// The value a results file field of 9 columns with `decimals` decimals reads back as, written
// there: the value rounded to its decimals (halfway cases to even, as the writer's printf
// rounds), then the float nearest to that decimal. The same number as writing the field and
// reading it back, without the text. Throws KaldorError for a value the field cannot hold.
float value_as_written(float value, std::int32_t decimals);

// Both fields as the results file holds them.
Fields fields_as_written(const Fields& fields);

std::int32_t read_interval_count(LineReader& reader);
// Reads the next block, naming it by its number (1-based) in error reports.
IntervalBlock read_interval_block(LineReader& reader, std::int32_t block);

}  // namespace kaldor
