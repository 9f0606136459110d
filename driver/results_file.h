// The results file: the model header, the interval count, then one block per recorded
// interval (time, temperature field, stream-function field; fixed 9.1, 9.2, 9.4, six
// values per line, row by row from the surface).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "driver/fixed_field.h"
#include "driver/model_header.h"
#include "solver/model_state.h"

namespace kaldor {

// Lines in one interval block.
constexpr std::int32_t INTERVAL_BLOCK_LINES = 373;

// Creates (or replaces) the file and writes the header. Throws KaldorError when the file
// cannot be created or written.
void start_results_file(std::ofstream& out, const std::string& name, const ModelHeader& header);
void write_interval_count(std::ostream& out, std::int32_t interval_count);
void write_interval_block(std::ostream& out, float time_years, const Field& temperature,
                          const Field& stream_function);

std::int32_t read_interval_count(LineReader& reader);
void read_interval_block(LineReader& reader, float& time_years, Field& temperature,
                         Field& stream_function);
// The same, naming the block by its number (1-based) in error reports. On an error the
// output fields are left as they were.
void read_interval_block(LineReader& reader, std::int32_t block, float& time_years,
                         Field& temperature, Field& stream_function);

}  // namespace kaldor
