// A run driven from code (ModelRun) and the console program given the same model and answers
// write the same results file, byte for byte: both go through the same interval loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/model_loading.h"
#include "program/program.h"
#include "runs/model_run.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Case {
  const char* model;
  const char* typed;   // the run's answers as typed at the console, after the file name
  RunRequest request;  // the same answers as plain numbers
};

TEST(LibraryRun, WritesTheConsoleProgramsResultsFile) {
  const std::vector<Case> cases = {
      {"body.dat",
       "20000.\n4\n50\n0\n0\n1\n2\n15 5\n5, 5\n",
       {20000.0, 4, 50, {{15.0F, 5.0F}, {5.0F, 5.0F}}}},
      {"fault.dat", "20000.\n4\n50\n1\n1\n0\n", {20000.0, 4, 50, {}}},
      // Default sub-steps and a total whose digits need the implied-decimal rule when typed.
      {"layered.dat", "50000\n2\n0\n0\n0\n0\n", {5000.0, 2, 0, {}}},
      {"raised_zone.dat", "10000.\n0\n25\n0\n0\n0\n", {10000.0, 0, 25, {}}},
  };
  test::TestFolder folder("kaldor_library_run_");
  const fs::path previous = fs::current_path();
  fs::current_path(folder.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    fs::copy_file(fs::path(KALDOR_SOURCE_DIR) / "examples" / c.model, c.model,
                  fs::copy_options::overwrite_existing);
    // Device 7 draws nothing: the run alone.
    std::istringstream in(std::string("7\n0\n0\n\n") + c.model + "\n" + c.typed + "out.res\n");
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(run_program(in, out, err, false), 0) << err.str();

    ModelState model;
    const ModelHeader header = load_model_text(read_file(c.model), c.model, model);
    ModelRun run(header, c.request, c.model);
    run.run_to_end();
    std::ostringstream results;
    run.write_results(results);
    EXPECT_EQ(results.str(), read_file("out.res"));
  }
  fs::current_path(previous);
}

}  // namespace
}  // namespace kaldor
