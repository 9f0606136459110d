// Fuzzes the fixed-column fields both ways. The input's first byte chooses the width (1 to 12
// columns), the second the decimals (0 to 7); the rest is the characters of a field, and its
// first four bytes are also a float's bits. For the number read from the characters and for
// the float alike:
//  - what the writer makes of it, when it fits (no asterisks), reads back, and as a written
//    field too, to the value within half a unit of the last decimal (and the float's own
//    rounding), and writing that again gives the same characters;
//  - in the results file's two fields (9.2 and 9.4) the run's test of whether the fields fit
//    agrees with the writer's asterisks;
//  - an integer read from the characters, when written without asterisks, reads back equal.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "formats/fixed_field.h"
#include "formats/results_file.h"
#include "fuzz_support.h"

using namespace kaldor;
using fuzz::fail;

namespace {

std::string described(float value, std::int32_t width, std::int32_t decimals) {
  char text[96];
  std::snprintf(text, sizeof text, "%.9g (bits %a) in %d.%d", static_cast<double>(value),
                static_cast<double>(value), static_cast<int>(width), static_cast<int>(decimals));
  return text;
}

// The round trip of one value through the writer and both readers.
void check_written_value(float value, std::int32_t width, std::int32_t decimals) {
  const std::string text = format_fixed_real(value, width, decimals);
  if (static_cast<std::int32_t>(text.size()) != width)
    fail("width of " + described(value, width, decimals));
  // The results file's fields: the run's test agrees with the writer.
  if (width == 9 && (decimals == 2 || decimals == 4)) {
    Fields fields;
    (decimals == 2 ? fields.temperature : fields.stream_function)(7, 23) = value;
    const bool written = text.find('*') == std::string::npos;
    if (fields_fit_results_file(fields) != written) {
      fail("fields_fit_results_file disagrees with \"" + text + "\" for " +
           described(value, width, decimals));
    }
  }
  if (text.find('*') != std::string::npos) return;

  float read = 0.0F;
  if (!parse_fixed_real(text, decimals, read)) fail("\"" + text + "\" does not read back");
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  const double float_step =
      std::fmax(std::fabs(static_cast<double>(std::nextafter(read, INFINITY) - read)),
                std::fabs(static_cast<double>(read - std::nextafter(read, -INFINITY))));
  if (std::fabs(static_cast<double>(read) - static_cast<double>(value)) > half_unit + float_step) {
    fail("\"" + text + "\" reads back too far from " + described(value, width, decimals));
  }
  if (format_fixed_real(read, width, decimals) != text) {
    fail("\"" + text + "\" is written again differently, for " + described(value, width, decimals));
  }
  // As a field of a line, the reader of written fields takes it.
  std::istringstream line(text + "\n");
  LineReader reader(line, "fuzz.res");
  reader.next_line("the field");
  try {
    if (reader.written_real_field(1, width, decimals, "the field") != read) {
      fail("\"" + text + "\" reads differently as a written field");
    }
  } catch (const KaldorError& e) {
    fail(std::string("a written field is refused: ") + e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t width = 1 + data[0] % 12;
  const std::int32_t decimals = data[1] % 8;
  const std::string_view chars(reinterpret_cast<const char*>(data) + 2, size - 2);

  // 1. The characters as a real field, and the number they give.
  float value = 0.0F;
  if (parse_fixed_real(field_chars(chars, 1, width), decimals, value)) {
    check_written_value(value, width, decimals);
  }
  // 2. The first four bytes as a float.
  if (chars.size() >= 4) {
    float bits = 0.0F;
    std::memcpy(&bits, chars.data(), sizeof bits);
    check_written_value(bits, width, decimals);
  }
  // 3. The characters as an integer field.
  std::int32_t whole = 0;
  if (parse_fixed_integer(field_chars(chars, 1, width), whole)) {
    const std::string text = format_fixed_integer(whole, width);
    std::int32_t read = 0;
    if (text.find('*') == std::string::npos &&
        (!parse_fixed_integer(text, read) || read != whole)) {
      fail("the integer " + std::to_string(whole) + " does not read back from \"" + text + "\"");
    }
  }
  return 0;
}
