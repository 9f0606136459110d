// Model data files written in free format: which header lines look so, the columns each line
// is read by, and the note that tells the user how such a file was read.
#include "formats/free_format_hint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/model_header.h"
#include "test_folder.h"

namespace kaldor {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A fault model, every line in its columns.
const char* const kFaultModel =
    " 10.000  30.000  200.0  0.30  1  0\n"
    "   3\n"
    "  2.000  5.0 0.22 2.60\n"
    "  5.000  6.5 0.20 2.70\n"
    " 10.000  7.0 0.20 2.70\n"
    " 1.00 1.00 1.00\n"
    "   6.000  4.000\n"
    "   2.000\n";

// The example body model of the README written in free format.
const char* const kFreeBodyModel =
    "10 30 200 0.3 0 0\n"
    "2\n"
    "3 5 0.22 2.6\n"
    "10 6.5 0.2 2.7\n"
    "1 1 1\n"
    "15 8\n"
    "12 5\n"
    "15 2\n"
    "18 5\n"
    "500 6 0.25 2.7\n";

TEST(HeaderLineColumns, FollowTheKindAndLayerCountReadFromTheLines) {
  const std::vector<HeaderLineColumns> layout = header_line_columns(lines_of(kFaultModel));
  std::vector<std::string> records;
  for (const HeaderLineColumns& line : layout) records.push_back(line.record);
  EXPECT_EQ(records, (std::vector<std::string>{
                         "record 1 (section size, base temperature, permeability, anomaly kind)",
                         "record 2 (number of layers)", "layer 1 (record 3)", "layer 2 (record 3)",
                         "layer 3 (record 3)", "record 4 (fluid)", "fault depths (record 7)",
                         "fault offset (record 8)"}));
  ASSERT_EQ(layout[2].fields.size(), 4U);
  const HeaderFieldColumns& conductivity = layout[2].fields[1];
  EXPECT_EQ(conductivity.first_column, 8);
  EXPECT_EQ(conductivity.width, 5);
  EXPECT_EQ(conductivity.decimals, 1);
  EXPECT_FALSE(conductivity.integer);
  EXPECT_EQ(conductivity.name, "layer 1 conductivity");
  EXPECT_TRUE(layout[0].fields[4].integer);

  // The list ends with the lines, and where the reader would stop: a layer count it refuses,
  // or a kind it cannot read.
  EXPECT_EQ(header_line_columns({" 10.000  30.000  200.0  0.30  1  0"}).size(), 1U);
  EXPECT_EQ(header_line_columns({" 10.000  30.000  200.0  0.30  1  0", "   0", "x"}).size(), 2U);
  EXPECT_EQ(header_line_columns({" 10.000  30.000  200.0  0.30  x  0", "   1", "x"}).size(), 1U);
}

TEST(LooksFreeFormat, NumbersThatLeaveTheirColumns) {
  const std::vector<HeaderLineColumns> layout = header_line_columns(lines_of(kFaultModel));
  const HeaderLineColumns& section = layout[0];
  const HeaderLineColumns& fluid = layout[5];
  const HeaderLineColumns& offset = layout[7];
  struct Case {
    const char* line;
    const HeaderLineColumns& columns;
    bool free;
  };
  const Case cases[] = {
      // Free format: a number across a field's edge; numbers bunched in a field, the next
      // blank; a number past the last field.
      {"10 30 200 0.3 0 0", section, true},
      {"10.0 30.0 200.0 0.3 0 0", section, true},
      {"1 1 1", fluid, true},
      {"   12.5000000", offset, true},
      // In columns: each number within its field; two full fields side by side; blanks
      // inside a field with the later fields written; text past the last field.
      {" 10.000  30.000  200.0  0.30  1  0", section, false},
      {"100.0001000.000  200.0  0.30  1  0", section, false},
      {"  1 0.0  30.000  200.0  0.30  1  0", section, false},
      {" 10.000  30.000  200.0  0.30  1  0  0  0  0   10 km deep, 30 km wide", section, false},
      {" 1.00 1.00 1.00", fluid, false},
      {"   2.000", offset, false},
      {"", section, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(looks_free_format(c.line, c.columns), c.free) << '"' << c.line << '"';
  }
}

TEST(FreeFormatHint, NamesTheLineShowsEachFieldAndTheLineInItsColumns) {
  const auto hint = free_format_hint("free.dat", lines_of(kFreeBodyModel));
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(*hint,
            "free.dat, line 1, record 1 (section size, base temperature, permeability, anomaly "
            "kind), looks written in free format, numbers separated by blanks, but a model data "
            "file is read by fixed columns (see the table of columns in README or kaldor(1)). "
            "The line was read as:\n"
            "  columns 1-7, section depth: \"10 30 2\" read as 10.302 (blanks ignored; without a "
            "decimal point the last 3 digits are decimals)\n"
            "  columns 8-15, section width: \"00 0.3 0\" read as 0.3 (blanks ignored)\n"
            "  columns 16-22, base temperature: \" 0\" read as 0\n"
            "  columns 23-28, permeability: past the end of the line, read as 0\n"
            "  columns 29-31, anomaly kind: past the end of the line, read as 0\n"
            "  columns 32-34, flow option at the top: past the end of the line, read as 0\n"
            "  With these numbers in their columns the line would be \" 10.000  30.000  200.0  "
            "0.30  0  0\".\n"
            "  Lines 3, 4, 5, 6, 7, 8, 9 and 10 look written in free format too.");
}

TEST(FreeFormatHint, ALaterLineAloneAndFieldsThatAreNotNumbers) {
  std::vector<std::string> lines = lines_of(kFaultModel);
  lines[3] = "5 6.5 0.2,2.7";
  const auto hint = free_format_hint("f.dat", lines);
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(*hint,
            "f.dat, line 4, layer 2 (record 3), looks written in free format, numbers separated "
            "by blanks, but a model data file is read by fixed columns (see the table of "
            "columns in README or kaldor(1)). The line was read as:\n"
            "  columns 1-7, layer 2 base depth: \"5 6.5 0\" read as 56.5 (blanks ignored)\n"
            "  columns 8-12, layer 2 conductivity: \".2,2.\" is not a number\n"
            "  columns 13-17, layer 2 capacity factor A: \"7\" read as 0.07 (without a decimal "
            "point the last 2 digits are decimals)\n"
            "  columns 18-22, layer 2 capacity factor B: past the end of the line, read as 0");
}

TEST(FreeFormatHint, NoneForFilesInTheirColumns) {
  EXPECT_FALSE(free_format_hint("f.dat", lines_of(kFaultModel)).has_value());
  const std::filesystem::path source(KALDOR_SOURCE_DIR);
  std::vector<std::filesystem::path> files;
  for (const auto& folder : {source / "examples", source / "examples" / "validation"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".dat") files.push_back(entry.path());
    }
  }
  // A results file's head is a header written by the program.
  files.push_back(source / "fuzz" / "data" / "body.res");
  ASSERT_GE(files.size(), 6U);
  for (const auto& file : files) {
    EXPECT_EQ(free_format_hint(file.string()).value_or(""), "") << file;
  }
}

TEST(FreeFormatHint, ReadsOnlyARegularFileAgain) {
  test::TestFolder dir("kaldor_free_format_");
  const std::string file = (dir / "free.dat").string();
  std::ofstream(file) << kFreeBodyModel;
  const auto hint = free_format_hint(file);
  ASSERT_TRUE(hint.has_value());
  EXPECT_EQ(hint->rfind(file + ", line 1, record 1", 0), 0U) << *hint;
  // A FIFO is not opened (its lines were read already, and no writer may come).
  const std::string fifo = (dir / "model.fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(free_format_hint(fifo).has_value());
  EXPECT_FALSE(free_format_hint((dir / "missing.dat").string()).has_value());
  EXPECT_FALSE(free_format_hint(dir.path().string()).has_value());
}

}  // namespace
}  // namespace kaldor
