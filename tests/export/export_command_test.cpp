// The kaldor-export command run in-process on results files written by the program's own
// writer: the files and their names, the summary on standard output, and every failure:
// a message naming the file, exit 1, the complete intervals of a broken-off file exported,
// nothing half-written under a final name, never the results file replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/command_line.h"
#include "export/output_file.h"
#include "export_fixtures.h"
#include "test_folder.h"

namespace kaldor::test {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Names of the files in a folder, sorted.
std::vector<std::string> files_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ExportCommandTest : public ::testing::Test {
 protected:
  TestFolder folder{"kaldor_export_"};
  std::ostringstream out;
  std::ostringstream err;

  int run(const std::vector<std::string>& args) {
    return run_export_command(args, out, err, "9.9.9");
  }

  // A three-interval conduction run of 3000 years: the one-layer model at 300 C, whose
  // rows are 10 degrees apart, so that the results file holds the temperatures exactly.
  static constexpr const char* kModel =
      " 10.000  30.000  300.0  0.30  3  0\n   1\n 10.000  5.0 0.22 2.60\n 1.00 1.00 1.00\n";
  fs::path conduction_results(const std::string& name = "cond.res") {
    const fs::path path = folder / name;
    const auto model = converted(kModel);
    write_results_file(path, kModel, 3, 3000.0F,
                       [&](std::int32_t) { return conduction_fields(*model); });
    return path;
  }
};

TEST_F(ExportCommandTest, WritesTheSeriesTheTablesAndPrintsTheSummary) {
  const fs::path results = conduction_results();
  ASSERT_EQ(run({"--out", (folder / "out").string(), results.string()}), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(files_in(folder / "out"),
            (std::vector<std::string>{"cond.csv", "cond.pvd", "cond_001.vts", "cond_002.vts",
                                      "cond_003.vts", "cond_summary.csv"}));

  // The collection names the datasets and their times in years.
  const std::string pvd = read_text(folder / "out" / "cond.pvd");
  EXPECT_NE(pvd.find("<DataSet timestep=\"1000\" group=\"\" part=\"0\" file=\"cond_001.vts\"/>"),
            std::string::npos)
      << pvd;
  EXPECT_NE(pvd.find("timestep=\"3000\" group=\"\" part=\"0\" file=\"cond_003.vts\""),
            std::string::npos);

  // Each dataset carries its time and the units of its arrays as VTK's own writers do.
  const std::string dataset = read_text(folder / "out" / "cond_002.vts");
  EXPECT_NE(dataset.find("  <StructuredGrid WholeExtent=\"0 30 0 30 0 0\">\n"
                         "    <FieldData>\n"
                         "      <DataArray type=\"Float32\" Name=\"TimeValue\" "
                         "NumberOfTuples=\"1\" format=\"ascii\">\n"
                         "        2000\n"
                         "        <InformationKey name=\"UNITS_LABEL\" "
                         "location=\"vtkDataArray\">years</InformationKey>\n"
                         "      </DataArray>\n"
                         "    </FieldData>\n"
                         "    <Piece Extent"),
            std::string::npos)
      << dataset.substr(0, 600);
  for (const char* units : {"degC", "cm2 s-1", "cm year-1", "km"}) {
    EXPECT_NE(dataset.find(std::string("=\"vtkDataArray\">") + units + "</InformationKey>\n"),
              std::string::npos)
        << units;
  }

  // The long table: a header, then 961 rows per interval, surface row first, i fastest.
  const std::vector<std::string> table = lines_of(read_text(folder / "out" / "cond.csv"));
  ASSERT_EQ(table.size(), 1U + 3U * 961U);
  EXPECT_EQ(table[0],
            "interval,time_yr,i,j,x_km,z_km,temperature_C,stream_function_cm2_s,vx_cm_yr,vz_cm_yr");
  EXPECT_EQ(table[1], "1,1000,1,1,0,0,0,0,0,0");
  EXPECT_EQ(table[2], "1,1000,2,1,1,0,0,0,0,0");
  EXPECT_EQ(table[961], "1,1000,31,31,30,10,300,0,0,0");
  EXPECT_EQ(table[962 + 31 * 15 + 2], "2,2000,3,16,2,5,150,0,0,0");

  // The summary: the same rows in the file and, aligned, on standard output.
  const std::vector<std::string> summary = lines_of(read_text(folder / "out" / "cond_summary.csv"));
  ASSERT_EQ(summary.size(), 4U);
  EXPECT_EQ(summary[0],
            "interval,time_yr,t_min_C,t_max_C,psi_max_abs_cm2_s,speed_max_cm_yr,"
            "surface_heat_flow_mean_hfu,nusselt,rayleigh,peclet,excursion_C");
  EXPECT_TRUE(summary[3].starts_with("3,3000,0,300,0,0,1.5,")) << summary[3];
  const std::vector<std::string> printed = lines_of(out.str());
  ASSERT_EQ(printed.size(), 4U) << out.str();
  EXPECT_EQ(printed[0],
            "interval  time_yr  t_min_C  t_max_C  psi_max_abs_cm2_s  speed_max_cm_yr  "
            "surface_heat_flow_mean_hfu  nusselt  rayleigh  peclet  excursion_C");
  EXPECT_EQ(printed[3],
            "       3   3000.0     0.00   300.00             0.0000            0.000  "
            "                    1.5000   1.0000    141.12    0.00         0.00");
}

TEST_F(ExportCommandTest, HelpVersionAndUsageErrors) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out.str().find("Usage: kaldor-export [--out DIR] [--format LIST] RESULTS_FILE...\n"),
            std::string::npos);
  out.str("");
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out.str(), "kaldor-export 9.9.9\n");

  const std::vector<std::pair<std::vector<std::string>, std::string>> usage_errors = {
      {{}, "kaldor-export: no results file named"},
      {{"--format", "all"}, "kaldor-export: no results file named"},
      {{"--out"}, "kaldor-export: --out needs a folder"},
      {{"--colour", "a.res"}, "kaldor-export: unknown option --colour"},
      {{"--format", "a.res"}, "kaldor-export: unknown format \"a.res\" (vtk, csv, netcdf or all)"},
      {{"--format=vtk,hdf", "a.res"},
       "kaldor-export: unknown format \"hdf\" (vtk, csv, netcdf or all)"},
      {{"--format="}, "kaldor-export: unknown format \"\" (vtk, csv, netcdf or all)"},
      {{"a.res", "--format"}, "kaldor-export: --format needs a list of formats"},
  };
  for (const auto& [args, message] : usage_errors) {
    err.str("");
    EXPECT_EQ(run(args), 2) << message;
    EXPECT_TRUE(err.str().starts_with(message + "\nUsage: kaldor-export")) << err.str();
  }
}

// A file that breaks off in the middle of interval 3 of 4: intervals 1 and 2 are exported
// whole and listed (in every format), the early end is reported with exit 1, and nothing
// of interval 3 or of a temporary file is left.
TEST_F(ExportCommandTest, ABrokenOffFileExportsItsCompleteIntervalsThenReportsTheEnd) {
  const fs::path whole = folder / "whole.res";
  const auto model = converted(kModel);
  write_results_file(whole, kModel, 4, 4000.0F,
                     [&](std::int32_t) { return conduction_fields(*model); });
  const std::vector<std::string> lines = lines_of(read_text(whole));
  const std::size_t cut_at = 4 + 1 + 2 * 373 + 100;  // header, count, two blocks and a part
  std::ofstream cut(folder / "cut.res");
  for (std::size_t n = 0; n < cut_at; ++n) cut << lines[n] << '\n';
  cut.close();

  EXPECT_EQ(
      run({"--format", "all", "--out", (folder / "out").string(), (folder / "cut.res").string()}),
      1);
  EXPECT_NE(
      err.str().find("kaldor-export: " + (folder / "cut.res").string() + ": ends before line " +
                     std::to_string(cut_at + 1) + "; expected interval block 3"),
      std::string::npos)
      << err.str();
  EXPECT_EQ(files_in(folder / "out"),
            (std::vector<std::string>{"cut.csv", "cut.nc", "cut.pvd", "cut_001.vts", "cut_002.vts",
                                      "cut_summary.csv"}));
  EXPECT_EQ(lines_of(read_text(folder / "out" / "cut.csv")).size(), 1U + 2U * 961U);
  EXPECT_EQ(lines_of(read_text(folder / "out" / "cut_summary.csv")).size(), 3U);
  EXPECT_EQ(lines_of(out.str()).size(), 3U);
}

// Each failure names the file (and line and columns where a field is at fault), exits 1
// and leaves no output under a final name.
TEST_F(ExportCommandTest, BadInputIsReportedWithTheFileAndNothingHalfWritten) {
  const fs::path good = conduction_results();
  // A stream-function field of interval 1 that cannot be read (line 4 + 1 + 1 + 186 + 1).
  std::vector<std::string> lines = lines_of(read_text(good));
  lines[192].replace(9, 9, "  12x.456");
  std::ofstream bad(folder / "bad.res");
  for (const std::string& line : lines) bad << line << '\n';
  bad.close();
  // A model data file, which has the header but no intervals.
  std::ofstream(folder / "model.dat") << kModel;
  std::ofstream(folder / "picture.png") << "\x89PNG\r\n\x1a\n\x01\x02 binary\n";
  std::ofstream(folder / "in_the_way") << "a file where the output folder should be\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string message;  // what standard error must contain
  };
  const std::string dir = folder.path().string();
  const Case cases[] = {
      {"missing file", {dir + "/none.res"}, "cannot open the results file " + dir + "/none.res"},
      {"a folder", {dir}, "cannot read the results file " + dir + ": it is a folder"},
      {"model data file",
       {dir + "/model.dat"},
       dir + "/model.dat: ends before line 5; expected the interval count (is it a results "
             "file written by kaldor?)"},
      {"not text", {dir + "/picture.png"}, dir + "/picture.png, line 1, columns 1-7"},
      {"unreadable field", {dir + "/bad.res"}, dir + "/bad.res, line 193, columns 10-18"},
      {"output folder in the way",
       {"--out", dir + "/in_the_way", good.string()},
       "cannot create the output folder " + dir + "/in_the_way"},
  };
  for (const Case& c : cases) {
    err.str("");
    const fs::path out_dir = folder / (std::string("out_") + c.name);
    std::vector<std::string> args = c.args;
    if (args[0] != "--out") args.insert(args.begin(), {"--out", out_dir.string()});
    EXPECT_EQ(run(args), 1) << c.name;
    EXPECT_TRUE(err.str().starts_with("kaldor-export: ")) << c.name << ": " << err.str();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.name << ": " << err.str();
    // Nothing at all for a file that is not a results file; for the field that cannot be
    // read (in interval 1) the empty series and tables, and no dataset and no leftovers.
    if (fs::exists(out_dir)) {
      for (const std::string& name : files_in(out_dir)) {
        EXPECT_FALSE(name.ends_with(".vts") || name.ends_with(".part")) << c.name << ": " << name;
      }
    }
  }
}

// A results file called cond.csv exported into its own folder would be overwritten by the
// long table: refused before anything is written, the file left as it was.
TEST_F(ExportCommandTest, RefusesAnOutputThatWouldReplaceTheResultsFile) {
  const fs::path results = conduction_results("cond.csv");
  const std::string before = read_text(results);
  EXPECT_EQ(run({"--out", folder.path().string(), results.string()}), 1);
  EXPECT_NE(err.str().find("would replace the results file " + results.string()), std::string::npos)
      << err.str();
  EXPECT_EQ(read_text(results), before);
  EXPECT_EQ(files_in(folder.path()), std::vector<std::string>{"cond.csv"});
}

// Several results files in one call: each is exported into its own names exactly as it
// would be alone, a bad one in between is reported and stops none of the others, and the
// status at the end is 1. Each printed summary is headed by its file.
TEST_F(ExportCommandTest, SeveralResultsFilesEachIntoTheirOwnNamesAndABadOneStopsNone) {
  const fs::path cond = conduction_results();
  const fs::path second = folder / "second.res";
  {
    const auto model = converted(kOneLayerModel);
    write_results_file(second, kOneLayerModel, 2, 500.0F,
                       [&](std::int32_t) { return conduction_fields(*model); });
  }
  std::ofstream(folder / "model.dat") << kModel;
  const std::string missing = (folder / "none.res").string();

  const fs::path all = folder / "all";
  EXPECT_EQ(run({"--out", all.string(), cond.string(), (folder / "model.dat").string(),
                 second.string(), missing}),
            1);
  const std::vector<std::string> errors = lines_of(err.str());
  ASSERT_EQ(errors.size(), 2U) << err.str();
  EXPECT_TRUE(errors[0].starts_with("kaldor-export: " + (folder / "model.dat").string() +
                                    ": ends before line 5"))
      << errors[0];
  EXPECT_TRUE(errors[1].starts_with("kaldor-export: cannot open the results file " + missing))
      << errors[1];
  EXPECT_EQ(files_in(all), (std::vector<std::string>{
                               "cond.csv", "cond.pvd", "cond_001.vts", "cond_002.vts",
                               "cond_003.vts", "cond_summary.csv", "second.csv", "second.pvd",
                               "second_001.vts", "second_002.vts", "second_summary.csv"}));

  // The same files and tables as two exports of one file each.
  const std::string printed = out.str();
  std::string printed_alone;
  for (const fs::path& results : {cond, second}) {
    out.str("");
    ASSERT_EQ(run({"--out", (folder / "alone").string(), results.string()}), 0);
    printed_alone += (printed_alone.empty() ? "" : "\n") + results.string() + ":\n" + out.str();
  }
  EXPECT_EQ(printed, printed_alone);
  for (const std::string& name : files_in(all)) {
    EXPECT_EQ(read_text(all / name), read_text(folder / "alone" / name)) << name;
  }
}

// Outputs of one file that would take another's names, or replace another file named in
// the same call, are refused; that file's export is reported and the others go on.
TEST_F(ExportCommandTest, NamesThatWouldCollideOrReplaceAnotherInputAreRefused) {
  fs::create_directories(folder / "a");
  fs::create_directories(folder / "b");
  const fs::path a = conduction_results("a/r.res");
  const fs::path b = conduction_results("b/r.res");
  EXPECT_EQ(run({"--out", (folder / "out").string(), a.string(), b.string()}), 1);
  EXPECT_EQ(err.str(), "kaldor-export: " + b.string() + ": its files would take the names of " +
                           "those of " + a.string() +
                           " (r.*); export it on its own with another --out\n");
  EXPECT_EQ(files_in(folder / "out").size(), 6U);  // r.pvd, three datasets, two tables

  // cond.res's summary table would be the second file named; that one's own table would
  // be itself: neither is written, and the second file is left as it was.
  err.str("");
  const fs::path cond = conduction_results();
  fs::create_directories(folder / "into");
  const fs::path in_the_way = conduction_results("into/cond_summary.csv");
  const std::string before = read_text(in_the_way);
  EXPECT_EQ(run({"--out", (folder / "into").string(), cond.string(), in_the_way.string()}), 1);
  EXPECT_NE(err.str().find("the output " + in_the_way.string() +
                           " would replace the results file " + in_the_way.string()),
            std::string::npos)
      << err.str();
  EXPECT_EQ(lines_of(err.str()).size(), 2U) << err.str();
  EXPECT_EQ(read_text(in_the_way), before);
  EXPECT_EQ(files_in(folder / "into"), std::vector<std::string>{"cond_summary.csv"});
}

// --format chooses the files; the files of a format are the same whichever others are
// written with them.
TEST_F(ExportCommandTest, FormatsChooseTheFiles) {
  const fs::path results = conduction_results();
  const std::vector<std::string> series = {"cond.pvd", "cond_001.vts", "cond_002.vts",
                                           "cond_003.vts"};
  const std::vector<std::string> tables = {"cond.csv", "cond_summary.csv"};
  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  auto joined = [&](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> names;
    for (const auto& part : parts) names.insert(names.end(), part.begin(), part.end());
    return sorted(names);
  };
  const std::vector<std::string> netcdf = {"cond.nc"};
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"--format", "all"}, joined({series, tables, netcdf})},
      {{}, joined({series, tables})},
      {{"--format", "vtk"}, series},
      {{"--format=csv"}, tables},
      {{"--format", "netcdf"}, netcdf},
      {{"--format", "csv,netcdf"}, joined({tables, netcdf})},
      {{"--format", "vtk", "--format", "netcdf"}, joined({series, netcdf})},
  };
  for (std::size_t n = 0; n < cases.size(); ++n) {
    const fs::path dir = folder / ("out" + std::to_string(n));
    std::vector<std::string> args = cases[n].first;
    args.insert(args.end(), {"--out", dir.string(), results.string()});
    out.str("");
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_EQ(files_in(dir), cases[n].second) << n;
    for (const std::string& name : files_in(dir)) {
      EXPECT_EQ(read_text(dir / name), read_text(folder / "out0" / name)) << n << " " << name;
    }
    EXPECT_EQ(lines_of(out.str()).size(), 4U) << n;  // the summary, whatever is written
  }
}

// A folder where an output belongs is found before anything is written.
TEST_F(ExportCommandTest, AFolderWhereAnOutputBelongsStopsTheExportBeforeItStarts) {
  const fs::path results = conduction_results();
  for (const char* name : {"cond.pvd", "cond_002.vts", "cond_summary.csv", "cond.nc"}) {
    const fs::path dir = folder / (std::string("out_") + name);
    fs::create_directories(dir / name);
    err.str("");
    EXPECT_EQ(run({"--format", "all", "--out", dir.string(), results.string()}), 1) << name;
    EXPECT_EQ(err.str(), "kaldor-export: cannot write " + (dir / name).string() +
                             ": a folder of that name is in the way\n");
    EXPECT_EQ(files_in(dir), std::vector<std::string>{name});
  }
}

// A disk that fills up (here the long table's name leads to /dev/full, a device, which is
// written in place and never replaced) is reported with the system's reason, and the export
// leaves no temporary file and no dataset without its collection.
TEST_F(ExportCommandTest, AFullDiskIsReportedWithItsReason) {
  const fs::path results = conduction_results();
  const fs::path dir = folder / "out";
  fs::create_directories(dir);
  fs::create_symlink("/dev/full", dir / "cond.csv");
  EXPECT_EQ(run({"--out", dir.string(), results.string()}), 1);
  EXPECT_EQ(err.str(), "kaldor-export: cannot write " + (dir / "cond.csv").string() +
                           ": No space left on device\n");
  EXPECT_EQ(files_in(dir), std::vector<std::string>{"cond.csv"});
  EXPECT_TRUE(fs::is_symlink(dir / "cond.csv"));
}

}  // namespace
}  // namespace kaldor::test
