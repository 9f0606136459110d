#include "formats/results_file.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/errors.h"
#include "formats/fixed_decimal.h"
#include "model/run_plan.h"

namespace kaldor {

namespace {

// Values of one row per line, and the lines one row takes.
constexpr std::int32_t VALUES_PER_LINE = 6;
constexpr std::int32_t LINES_PER_ROW = 6;

std::string os_reason() {
  return errno != 0 ? std::string(std::strerror(errno)) : std::string("unknown reason");
}

// Pushes what was written to the file, so that an interrupted run keeps every completed
// interval, and reports a write that failed. The writer clears errno before it starts, so
// that a failure in the middle of its lines still gives the system's reason here.
void flush_checked(std::ostream& out, const std::string& what) {
  out.flush();
  if (!out) throw KaldorError("cannot write " + what + " to the results file: " + os_reason());
}

// Writes the 31 rows of a field, surface first, six values to a line.
void write_field(std::ostream& out, const Field& field, std::int32_t decimals) {
  std::string line;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      append_fixed_real(line, field(i, j), 9, decimals);
      if (i % VALUES_PER_LINE == 0 || i == GRID_NODES) {
        line += '\n';
        out << line;
        line.clear();
      }
    }
  }
}

void read_field(LineReader& reader, const std::string& block_name, const char* quantity,
                std::int32_t decimals, Field& field) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t r = 1; r <= LINES_PER_ROW; ++r) {
      const std::int32_t first_i = VALUES_PER_LINE * (r - 1) + 1;
      reader.next_line_described([&] {
        return block_name + ", " + quantity + " of row " + std::to_string(j) + ", columns " +
               std::to_string(first_i) + "-" +
               std::to_string(r == LINES_PER_ROW ? GRID_NODES : first_i + 5);
      });
      for (std::int32_t f = 1; f <= VALUES_PER_LINE; ++f) {
        const std::int32_t i = first_i + f - 1;
        if (i > GRID_NODES) break;
        field(i, j) = reader.written_real_field_described(9 * (f - 1) + 1, 9, decimals, [&] {
          return block_name + ", " + quantity + " at column " + std::to_string(i) + ", row " +
                 std::to_string(j);
        });
      }
    }
  }
}

}  // namespace

void start_results_file(std::ofstream& out, const std::string& name, const ModelHeader& header) {
  if (out.is_open()) out.close();
  errno = 0;
  out.open(name, std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    throw KaldorError("cannot create the results file " + name + ": " + os_reason());
  }
  errno = 0;
  write_model_header(out, header);
  out.flush();
  if (!out) throw KaldorError("cannot write the results file " + name + ": " + os_reason());
}

void write_interval_count(std::ostream& out, std::int32_t interval_count) {
  errno = 0;
  out << format_fixed_integer(interval_count, 3) << '\n';
  flush_checked(out, "the interval count");
}

void write_interval_block(std::ostream& out, float time_years, const Fields& fields) {
  errno = 0;
  out << format_fixed_real(time_years, 9, 1) << '\n';
  write_field(out, fields.temperature, 2);
  write_field(out, fields.stream_function, 4);
  char time_text[48];
  std::snprintf(time_text, sizeof time_text, "%.1f", static_cast<double>(time_years));
  flush_checked(out, std::string("the interval block of ") + time_text + " years");
}

std::string block_times_fault(float total_time, std::int32_t interval_count) {
  RunControl run;
  run.total_time = total_time;
  run.interval_count = interval_count > 0 ? interval_count : 1;
  const float last = block_time(run, run.interval_count);
  if (format_fixed_real(last, 9, 1).find('*') == std::string::npos) return {};
  char years[64];
  std::snprintf(years, sizeof years, "%.1f", static_cast<double>(last));
  return std::string("the results file writes each interval's time in 9 columns with 1 decimal, ") +
         "which cannot hold " + years +
         " years; the longest run it can record is 9999999 years (times are kept to 7 digits)";
}

std::string results_grid_fault(const ModelHeader& header) {
  const std::int32_t across = stored_node_count(header.nodes_across);
  const std::int32_t down = stored_node_count(header.nodes_down);
  if (across == GRID_NODES && down == GRID_NODES) return {};
  return "the model's grid is " + std::to_string(across) + " x " + std::to_string(down) +
         " nodes, and a results file holds the classic grid of 31 x 31 only: run it from Python "
         "(kaldor.run, then Result.to_netcdf or Result.dataset)";
}

std::int32_t read_interval_count(LineReader& reader) {
  reader.next_line("the interval count");
  return reader.integer_field(1, 3, "interval count");
}

IntervalBlock read_interval_block(LineReader& reader, std::int32_t block) {
  const std::string block_name = "interval block " + std::to_string(block);
  IntervalBlock read;
  reader.next_line("time of " + block_name);
  read.time_years = reader.written_real_field(1, 9, 1, "time of " + block_name);
  read_field(reader, block_name, "temperature", 2, read.fields.temperature);
  read_field(reader, block_name, "stream function", 4, read.fields.stream_function);
  return read;
}

namespace {

// Whether a field of `width` columns with `decimals` decimals holds the value as
// format_fixed_real writes it: rounded to the decimals, it needs at most width - 1 - decimals
// digits before the point, or one fewer when negative (the sign takes a column). Each bound
// lies halfway between two written values; for the results file's fields no float lies that
// close to one, so the comparison in double decides as the rounding does.
bool fits_field(float value, std::int32_t width, std::int32_t decimals) {
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  const double above = std::pow(10.0, width - 1 - decimals) - half_unit;
  const double below = -(std::pow(10.0, width - 2 - decimals) - half_unit);
  const double v = static_cast<double>(value);
  return v < above && v > below;  // false for NaN
}

bool field_fits(const Field& field, std::int32_t decimals) {
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      if (!fits_field(field(i, j), 9, decimals)) return false;
    }
  }
  return true;
}

}  // namespace

bool fields_fit_results_file(const Fields& fields) {
  return field_fits(fields.temperature, 2) && field_fits(fields.stream_function, 4);
}

namespace {

constexpr std::int32_t kRecordedWidth = 9;

// The float nearest to the decimal n / 10^decimals, parsed from its text: the way the
// results file reader converts, for the rare quotient that lies exactly halfway between two
// floats once rounded to a double.
float parsed_quotient(double n, std::int32_t decimals) {
  char text[48];
  auto [end, ec] = std::to_chars(text, text + 32, static_cast<long long>(n));
  *end++ = 'e';
  *end++ = '-';
  end = std::to_chars(end, text + sizeof text, decimals).ptr;
  float value = 0.0F;
  std::from_chars(text, end, value);
  return value;
}

}  // namespace

float value_as_written(float value, std::int32_t decimals) {
  const double scale = decimals == 4 ? 1e4 : decimals == 2 ? 1e2 : std::pow(10.0, decimals);
  // A float times 10^4 or less needs at most 38 bits: the product is exact, and rounding it to
  // a whole number (ties to even) is rounding the value to its decimals as printf does.
  const double n = std::nearbyint(static_cast<double>(value) * scale);
  // The written field: a sign, the whole part (at least "0"), the point and the decimals.
  const double whole = std::floor(std::fabs(n) / scale);
  std::int32_t digits = 1;
  for (double power = 10.0; whole >= power && digits < 40; power *= 10.0) ++digits;
  if (!std::isfinite(value) || (n < 0.0 ? 1 : 0) + digits + 1 + decimals > kRecordedWidth ||
      std::fabs(n) >= 9e15) {
    throw KaldorError("the value " + std::to_string(value) + " does not fit the results file's " +
                      std::to_string(kRecordedWidth) + " columns with " + std::to_string(decimals) +
                      " decimals");
  }
  if (n == 0.0) return 0.0F;  // written without a sign, so never -0
  // The quotient rounded to a double, then to a float, is the float nearest to the decimal
  // unless the double lies exactly halfway between two floats.
  const double quotient = n / scale;
  const float nearest = static_cast<float>(quotient);
  const double below = static_cast<double>(nearest);
  const double other =
      static_cast<double>(std::nextafter(nearest, quotient > below ? HUGE_VALF : -HUGE_VALF));
  if (quotient != below && quotient - below == other - quotient) {
    return parsed_quotient(n, decimals);
  }
  return nearest;
}

Fields fields_as_written(const Fields& fields) {
  const std::int32_t nx = fields.temperature.nx();
  const std::int32_t nz = fields.temperature.nz();
  Fields written{Field(nx, nz), Field(nx, nz)};
  for (std::int32_t j = 1; j <= nz; ++j) {
    for (std::int32_t i = 1; i <= nx; ++i) {
      written.temperature(i, j) = value_as_written(fields.temperature(i, j), 2);
      written.stream_function(i, j) = value_as_written(fields.stream_function(i, j), 4);
    }
  }
  return written;
}

}  // namespace kaldor
