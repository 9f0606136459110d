/*
 * Tests the results file, which holds a copy of the model header, a count of intervals and, for
 * each interval, a block of the time followed by the temperature and stream-function fields over
 * the grid. Writing goes start_results_file, then write_interval_count, then one
 * write_interval_block per interval; reading uses read_model_header, read_interval_count and
 * read_interval_block in the same order on one LineReader. Temperature is written 9 columns with 2
 * decimals and stream function 9 columns with 4. Values too wide become asterisks, which
 * fields_fit_results_file predicts. Bad or missing text is reported with its file, line, columns
 * and place in the grid, and failures to create or write the file are reported with the system's
 * reason.
 */
#include "formats/results_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "header_text.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

// A model without anomaly, of one layer: four header lines.
ModelHeader one_layer_header() {
  // Kind 3 with one layer, so the header takes exactly four lines and the count is the fifth line.
  return test::read_header(
      " 10.000  30.000  200.0 10.00  3  0\n"
      "   1\n"
      " 10.000  5.0 0.22 2.60\n"
      " 1.00 1.00 1.00\n");
}

// Every node distinct and exactly representable at the written precision, so a value read
// into the wrong node shows.
void fill_distinct(Field& temperature, Field& stream_function) {
  // Temperatures such as 203.25 at (3, 2) need only 2 decimals, and stream-function values are
  // multiples of 0.0625, which need only 4, so nothing is rounded on writing.
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      temperature(i, j) = static_cast<float>(100 * j + i) + 0.25F;
      stream_function(i, j) = static_cast<float>(i - 16) * 0.5F + static_cast<float>(j) * 0.0625F;
    }
  }
}

// Splits text into lines without their newlines, for counting lines and indexing them.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// folder_ is declared before dir_, so it is built first and dir_ refers to a folder that already
// exists.
class ResultsFileTest : public ::testing::Test {
 protected:
  test::TestFolder folder_{"kaldor_results_"};
  const fs::path& dir_ = folder_.path();
};

TEST_F(ResultsFileTest, TwoIntervalRunOfAOneLayerModelHas751Lines) {
  const std::string name = (dir_ / "run1.res").string();
  Field temperature;
  Field stream;
  fill_distinct(temperature, stream);
  {
    std::ofstream out;
    start_results_file(out, name, one_layer_header());
    write_interval_count(out, 2);
    write_interval_block(out, 500.0F, Fields{temperature, stream});
    write_interval_block(out, 1000.0F, Fields{temperature, stream});
  }
  std::ifstream in(name);
  std::stringstream contents;
  contents << in.rdbuf();
  const std::vector<std::string> lines = lines_of(contents.str());
  // 4 header lines, 1 count line and two blocks of 373: 1 time line plus 31 rows of 6 lines for
  // each of the two fields.
  ASSERT_EQ(lines.size(), 751U);
  // lines is 0-based: index 4 is the count line and index 5 the first block's time, written 9
  // columns with 1 decimal.
  EXPECT_EQ(lines[4], "  2");
  EXPECT_EQ(lines[5], "    500.0");
  EXPECT_EQ(lines[5 + INTERVAL_BLOCK_LINES], "   1000.0");
  // Each row: five lines of six 9-column fields and one line of a single field.
  for (std::int32_t k = 6; k < 6 + 372; ++k) {
    // Indexes 6 to 377 cover both fields of the first block; 30 nodes fill five lines of six
    // fields and the 31st node has a line of its own.
    EXPECT_EQ(lines[static_cast<std::size_t>(k)].size(), (k - 6) % 6 == 5 ? 9U : 54U) << k;
  }
}

TEST_F(ResultsFileTest, ReplacesAnExistingFileAndReadsBackHeaderCountAndBlocks) {
  const std::string name = (dir_ / "run.res").string();
  // The read below must end right after the new block, so no trace of the old contents may remain.
  std::ofstream(name) << "old contents that must go\n";
  Field temperature;
  Field stream;
  fill_distinct(temperature, stream);
  {
    std::ofstream out;
    start_results_file(out, name, one_layer_header());
    write_interval_count(out, 1);
    write_interval_block(out, 250.0F, Fields{temperature, stream});
  }
  std::ifstream in(name);
  LineReader reader(in, "run.res");
  EXPECT_EQ(read_model_header(reader), one_layer_header());
  EXPECT_EQ(read_interval_count(reader), 1);
  // The block number is used only to name the block in error messages.
  const IntervalBlock block = read_interval_block(reader, 1);
  EXPECT_EQ(block.time_years, 250.0F);
  EXPECT_EQ(block.fields.temperature, temperature);
  EXPECT_EQ(block.fields.stream_function, stream);
  EXPECT_TRUE(reader.at_end());
}

TEST(ResultsFileBlock, TimesAndRoundingAsWritten) {
  Field temperature;
  Field stream;
  temperature(1, 1) = 12.346F;
  stream(1, 1) = -0.00012F;
  std::ostringstream out;
  const float total_time = 1000.0F;
  const std::int32_t intervals = 4;
  for (std::int32_t k = 1; k <= intervals; ++k) {
    // The times are 1000 / 4 times k for k from 1 to 4: 250, 500, 750 and 1000.
    write_interval_block(out, total_time / static_cast<float>(intervals) * static_cast<float>(k),
                         Fields{temperature, stream});
  }
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 4U * INTERVAL_BLOCK_LINES);
  EXPECT_EQ(lines[0], "    250.0");
  EXPECT_EQ(lines[373], "    500.0");
  EXPECT_EQ(lines[746], "    750.0");
  EXPECT_EQ(lines[1119], "   1000.0");
  // 12.346 rounds to 12.35 at 2 decimals and -0.00012 to -0.0001 at 4; index 1 + 186 is the first
  // line of the stream function.
  EXPECT_EQ(lines[1], "    12.35     0.00     0.00     0.00     0.00     0.00");
  EXPECT_EQ(lines[1 + 186], "  -0.0001   0.0000   0.0000   0.0000   0.0000   0.0000");
}

TEST(ResultsFileBlock, ReadingBackKeepsTheWrittenPrecision) {
  Field temperature;
  Field stream;
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      const float phase = static_cast<float>(i * 7 + j * 13);
      temperature(i, j) = 150.0F * std::sin(phase) + static_cast<float>(j) * 10.0F;
      stream(i, j) = 0.37F * std::cos(phase * 1.3F);
    }
  }
  std::stringstream file;
  write_interval_block(file, 1234.5F, Fields{temperature, stream});
  LineReader reader(file, "run.res");
  const IntervalBlock block = read_interval_block(reader, 1);
  const Field& temperature_read = block.fields.temperature;
  const Field& stream_read = block.fields.stream_function;
  EXPECT_EQ(block.time_years, 1234.5F);
  for (std::int32_t j = 1; j <= GRID_NODES; ++j) {
    for (std::int32_t i = 1; i <= GRID_NODES; ++i) {
      // The allowed error is half a unit in the last written decimal plus a margin for float
      // rounding.
      EXPECT_NEAR(temperature_read(i, j), temperature(i, j), 0.005 + 2e-5) << i << "," << j;
      EXPECT_NEAR(stream_read(i, j), stream(i, j), 0.00005 + 1e-7) << i << "," << j;
      // Reading never gives more digits than were written.
      EXPECT_EQ(format_fixed_real(temperature_read(i, j), 9, 2),
                format_fixed_real(temperature(i, j), 9, 2));
    }
  }
}

TEST(ResultsFileBlock, AFieldOfAsterisksIsReportedWithLineAndColumns) {
  Field temperature;
  Field stream;
  // 1.0e7 with 2 decimals takes 11 characters, more than the field's 9, so the writer fills the
  // field with asterisks.
  temperature(8, 3) = 1.0e7F;  // does not fit 9.2
  std::stringstream file;
  write_interval_block(file, 100.0F, Fields{temperature, stream});
  LineReader reader(file, "run.res");
  try {
    read_interval_block(reader, 3);
    FAIL() << "asterisks read as a number";
  } catch (const KaldorError& e) {
    // Row 3 starts at line 1 + 2 x 6 + 1; column 8 is the second field of its second line.
    EXPECT_STREQ(e.what(),
                 "run.res, line 15, columns 10-18 (interval block 3, temperature at column 8, "
                 "row 3): \"*********\" is not a number");
  }
}

TEST(ResultsFileFit, FieldsFitExactlyWhenEveryValueIsWrittenWithoutAsterisks) {
  // Every float within 3000 steps of each bound of the two fields, at a corner node and an
  // inner one, against what the writer makes of it; then the values no field holds.
  struct Bound {
    // Which field the bound belongs to, and so whether it has 2 or 4 decimals.
    bool temperature;
    float near;
  };
  const Bound bounds[] = {
      {true, 999999.99F}, {true, -99999.99F}, {false, 9999.9999F}, {false, -999.9999F}};
  for (const Bound& b : bounds) {
    const std::int32_t decimals = b.temperature ? 2 : 4;
    float value = b.near;
    // Starts 3000 float steps toward zero from the bound, then walks 6000 steps away from zero.
    for (std::int32_t step = 0; step < 3000; ++step) value = std::nextafter(value, 0.0F);
    std::int32_t fitting = 0;
    for (std::int32_t step = 0; step < 6000; ++step) {
      const bool written = format_fixed_real(value, 9, decimals).find('*') == std::string::npos;
      fitting += written ? 1 : 0;
      for (const auto& [i, j] : {std::pair{1, 1}, std::pair{17, 30}}) {
        Fields fields;
        (b.temperature ? fields.temperature : fields.stream_function)(i, j) = value;
        // The predicate must agree with the writer for each value, at a corner node and at an
        // inner node.
        ASSERT_EQ(fields_fit_results_file(fields), written)
            << value << " in 9." << decimals << " at (" << i << ", " << j << ")";
      }
      value = std::nextafter(value, 2.0F * b.near);
    }
    // The steps cross the bound.
    EXPECT_GT(fitting, 0) << b.near;
    EXPECT_LT(fitting, 6000) << b.near;
  }
  // Infinities, NaN and 3.0e38 cannot be written in either field; the default Fields below fit.
  for (const float unwritable : {INFINITY, -INFINITY, NAN, 3.0e38F}) {
    Fields temperature;
    temperature.temperature(31, 31) = unwritable;
    EXPECT_FALSE(fields_fit_results_file(temperature)) << unwritable;
    Fields stream;
    stream.stream_function(2, 1) = unwritable;
    EXPECT_FALSE(fields_fit_results_file(stream)) << unwritable;
  }
  EXPECT_TRUE(fields_fit_results_file(Fields{}));
}

TEST(ResultsFileBlock, ValuesNoRunCouldHaveWrittenAreReportedWithLineAndColumns) {
  // A hand-edited file: a stream-function value written with an exponent far beyond 9.4.
  Field temperature;
  Field stream;
  std::ostringstream out;
  write_interval_block(out, 100.0F, Fields{temperature, stream});
  std::vector<std::string> lines = lines_of(out.str());
  lines[1 + 186 + 6].replace(9, 9, "   3E+38 ");  // row 2, column 2 of the stream function
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  std::istringstream in(text);
  LineReader reader(in, "edited.res");
  try {
    read_interval_block(reader, 1);
    FAIL() << "3E+38 read as a stream-function value";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(),
                 "edited.res, line 194, columns 10-18 (interval block 1, stream function at "
                 "column 2, row 2): \"3E+38\" is out of range for a field of 9 columns with 4 "
                 "decimals");
  }
}

TEST(ResultsFileBlock, EarlyEndNamesTheBlock) {
  Field temperature;
  Field stream;
  std::ostringstream out;
  write_interval_count(out, 2);
  write_interval_block(out, 10.0F, Fields{temperature, stream});
  write_interval_block(out, 20.0F, Fields{temperature, stream});
  std::vector<std::string> lines = lines_of(out.str());
  // Keeps the count line, all 373 lines of block 1 and the first 200 lines of block 2.
  lines.resize(1 + 373 + 200);  // the second block is cut in its stream function
  std::string text;
  for (const std::string& line : lines) text += line + "\n";

  std::istringstream in(text);
  LineReader reader(in, "broken.res");
  ASSERT_EQ(read_interval_count(reader), 2);
  EXPECT_EQ(read_interval_block(reader, 1).time_years, 10.0F);
  try {
    read_interval_block(reader, 2);
    FAIL() << "a cut block read as complete";
  } catch (const KaldorError& e) {
    // Line 575 is line 201 of the block, the 14th of its stream function: row 3, 2nd line.
    EXPECT_STREQ(e.what(),
                 "broken.res: ends before line 575; expected interval block 2, stream function of "
                 "row 3, columns 7-12");
  }
}

TEST_F(ResultsFileTest, FailuresToCreateOrWriteAreReported) {
  // The parent directory does not exist, so the file cannot be opened.
  const std::string missing = (dir_ / "no_such_dir" / "run.res").string();
  std::ofstream out;
  try {
    start_results_file(out, missing, one_layer_header());
    FAIL() << "a file created in a missing directory";
  } catch (const KaldorError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot create the results file " + missing + ": No such file or directory");
  }

  // Writing to /dev/full fails with "No space left on device"; the rest is skipped on systems
  // without it.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  std::ofstream full;
  try {
    start_results_file(full, "/dev/full", one_layer_header());
    FAIL() << "a header written to a full device reported as written";
  } catch (const KaldorError& e) {
    EXPECT_STREQ(e.what(), "cannot write the results file /dev/full: No space left on device");
  }
  // Opened directly rather than through start_results_file, so the check covers the failure of
  // writing a block.
  std::ofstream block_out("/dev/full");
  Field temperature;
  Field stream;
  try {
    write_interval_block(block_out, 250.0F, Fields{temperature, stream});
    FAIL() << "a block written to a full device reported as written";
  } catch (const KaldorError& e) {
    // Only the system's reason is checked, not the whole message.
    EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace kaldor
