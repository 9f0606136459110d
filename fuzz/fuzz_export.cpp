// Fuzzes kaldor-export on a results file: the input is the file, exported as the command
// does into a folder of the target's own. Whatever the file holds:
//  - the export ends with status 0 or 1, and a message of printable text;
//  - the results file is left as it was, and no temporary file is left behind;
//  - each interval it exports is whole: a dataset per summary row, each dataset and the
//    collection complete, the long table with a row per node of each interval; when it
//    succeeds the folder holds exactly the collection, the two tables and the datasets.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/grid.h"
#include "export/command_line.h"
#include "fuzz_support.h"

using namespace kaldor;
using fuzz::fail;
using fuzz::file_text;
namespace fs = std::filesystem;

namespace {

// The dataset of interval k, as the export names it.
std::string dataset(std::int32_t k) {
  char name[32];
  std::snprintf(name, sizeof name, "run_%03d.vts", static_cast<int>(k));
  return name;
}

std::int32_t lines_in(const std::string& text) {
  std::int32_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  fuzz::enter_working_folder("export");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string results(reinterpret_cast<const char*>(data), size);
  std::error_code ec;
  fs::remove_all("out", ec);
  std::ofstream("run.res", std::ios::binary) << results;

  std::ostringstream out;
  std::ostringstream err;
  const int status = run_export_command({"--out", "out", "run.res"}, out, err, "fuzz");

  // 1. The status and the message.
  if (status != 0 && status != 1) fail("status " + std::to_string(status));
  for (const char c : err.str()) {
    const auto code = static_cast<unsigned char>(c);
    if (c != '\n' && (code < 0x20 || code >= 0x7F)) fail("a raw control byte in: " + err.str());
  }
  if (status == 1 && err.str().empty()) fail("a failure without a message");
  if (file_text("run.res") != results) fail("the results file was changed");
  if (!fs::exists("out")) {
    if (status == 0) fail("success without an output folder");
    return 0;
  }

  // 2. The files: no temporary one; a dataset per summary row.
  const std::int32_t rows = lines_in(out.str()) - 1;  // the title line is not a row
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator("out")) {
    names.insert(entry.path().filename().string());
  }
  for (const std::string& name : names) {
    if (name.ends_with(".part")) fail("a temporary file was left: " + name);
  }
  if (names.empty()) return 0;  // refused before the first file
  std::int32_t datasets = 0;
  while (names.contains(dataset(datasets + 1))) ++datasets;
  const std::set<std::string> tables = {"run.pvd", "run.csv", "run_summary.csv"};
  for (const std::string& name : tables) {
    if (!names.contains(name)) {
      if (status == 0) fail("success without " + name);
      return 0;  // a table that could not be written is reported
    }
  }
  if (rows != datasets && !(rows < 0 && datasets == 0)) {
    fail(std::to_string(rows) + " summary rows for " + std::to_string(datasets) + " datasets");
  }
  if (status == 0 && names.size() != tables.size() + static_cast<std::size_t>(datasets)) {
    fail("other files beside the export's own");
  }

  // 3. Each file whole.
  const std::int32_t intervals = rows > 0 ? rows : 0;
  if (!file_text("out/run.pvd").ends_with("</VTKFile>\n")) fail("the collection is cut short");
  if (lines_in(file_text("out/run.csv")) != 1 + intervals * GRID_NODES * GRID_NODES) {
    fail("the long table does not hold a row per node of each interval");
  }
  if (lines_in(file_text("out/run_summary.csv")) != 1 + intervals) {
    fail("the summary table does not hold a row per interval");
  }
  for (std::int32_t k = 1; k <= datasets; ++k) {
    if (!file_text("out/" + dataset(k)).ends_with("</VTKFile>\n"))
      fail(dataset(k) + " is cut short");
  }
  return 0;
}
