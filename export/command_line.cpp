/*
 * Parses the kaldor-export command line and exports each named results file in turn. Options may
 * appear anywhere among the file names. Help and version print and return 0, and usage errors
 * return 2. Each file gets an ExportRequest carrying the folder, the formats, part_files and the
 * names of the other inputs. The summary table each export writes into a string stream is printed
 * even when that export throws. The result is 1 if any file failed or was skipped, and 0
 * otherwise.
 */
#include "export/command_line.h"

#include <map>
#include <sstream>

#include "core/command_arguments.h"
#include "core/errors.h"
#include "core/text_lines.h"
#include "export/exporter.h"

namespace kaldor {

namespace {

constexpr const char* kUsage = "Usage: kaldor-export [--out DIR] [--format LIST] RESULTS_FILE...\n";

constexpr const char* kHelp =
    "Turns results files written by kaldor into files other tools open:\n"
    "  STEM.pvd          ParaView collection, one dataset per interval\n"
    "  STEM_NNN.vts      VTK structured grid of interval NNN: temperature,\n"
    "                    stream_function, velocity (km; y up, cm/yr)\n"
    "  STEM.csv          one row per node and interval\n"
    "  STEM_summary.csv  one row per interval, with the Nusselt and Rayleigh\n"
    "                    numbers; also printed on standard output\n"
    "  STEM.nc           NetCDF (CF-1.8): the fields on time, depth and x,\n"
    "                    the summary on time (--format netcdf or all)\n"
    "STEM is the results file's name without its extension; each results file\n"
    "is exported into its own names, and one that fails does not stop the others.\n"
    "  --out DIR      write into DIR (created if missing; default: the current folder)\n"
    "  --format LIST  the files to write, comma-separated: vtk (.pvd and .vts),\n"
    "                 csv (the two tables), netcdf (.nc), all (default: vtk,csv)\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

// Usage errors return 2, which sets them apart from the 1 returned when an export fails.
int usage_error(std::ostream& err, const std::string& what) {
  err << "kaldor-export: " << escaped_text(what) << "\n"
      << kUsage << "(try kaldor-export --help)\n";
  return 2;
}

// Adds the formats of a --format list to `formats`; false for a name it does not know (in
// `unknown`).
bool add_formats(const std::string& list, ExportFormats& formats, std::string& unknown) {
  std::istringstream names(list);
  // An empty name between two commas reaches the last branch and counts as unknown.
  for (std::string name; std::getline(names, name, ',');) {
    if (name == "vtk") {
      formats.vtk = true;
    } else if (name == "csv") {
      formats.csv = true;
    } else if (name == "netcdf") {
      formats.netcdf = true;
    } else if (name == "all") {
      // Later names in the list can only add formats, so "all" cannot be narrowed down again.
      formats = {true, true, true};
    } else {
      unknown = name;
      return false;
    }
  }
  return true;
}

}  // namespace

int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::string& version, PartFileList* part_files) {
  // 1. The arguments: options anywhere, "--" ending them, one or more results files.
  enum : int { kHelpOption = 256, kVersionOption, kOutOption, kFormatOption };
  static constexpr option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},
                                        {"version", no_argument, nullptr, kVersionOption},
                                        {"out", required_argument, nullptr, kOutOption},
                                        {"format", required_argument, nullptr, kFormatOption},
                                        {nullptr, 0, nullptr, 0}};
  std::string out_dir = ".";
  std::vector<std::string> files;
  // Formats start empty and several --format options add up. The defaults are used only when no
  // --format is given.
  ExportFormats formats{false, false, false};
  bool formats_given = false;
  CommandArguments arguments(args, kOptions);
  for (auto arg = arguments.next(); arg.kind != CommandArguments::Kind::kEnd;
       arg = arguments.next()) {
    switch (arg.kind) {
      case CommandArguments::Kind::kOperand:
        files.push_back(arg.text);
        continue;
      case CommandArguments::Kind::kUnknown:
        return usage_error(err, "unknown option " + arg.text);
      case CommandArguments::Kind::kMissingValue:
        return usage_error(err, arg.code == kOutOption ? "--out needs a folder"
                                                       : "--format needs a list of formats");
      default:
        break;
    }
    if (arg.code == kHelpOption) {
      out << kUsage << kHelp;
      return 0;
    }
    if (arg.code == kVersionOption) {
      out << "kaldor-export " << version << '\n';
      return 0;
    }
    if (arg.code == kOutOption) {
      // An empty --out value is refused rather than taken as the current folder.
      if (arg.value.empty()) return usage_error(err, "--out needs a folder");
      out_dir = arg.value;
    } else {
      std::string unknown;
      if (arg.value.empty() || !add_formats(arg.value, formats, unknown)) {
        return usage_error(err, "unknown format \"" + unknown + "\" (vtk, csv, netcdf or all)");
      }
      formats_given = true;
    }
  }
  if (files.empty()) return usage_error(err, "no results file named");
  if (!formats_given) formats = ExportFormats{};

  // 2. Each export in turn, each into its own names; every failure names its file and the
  //    next file is exported all the same. With several files, each summary table is
  //    headed by its file's name and set apart by an empty line.
  int status = 0;
  bool printed = false;
  auto print_table = [&](const std::string& file, const std::string& table) {
    if (table.empty()) return;
    // With several files, the tables after the first are set apart by an empty line and each is
    // headed by its file's name.
    if (files.size() > 1) out << (printed ? "\n" : "") << file << ":\n";
    out << table;
    out.flush();
    printed = true;
  };
  std::map<std::string, std::string> stems;  // stem -> the results file exported under it
  for (const std::string& file : files) {
    const std::string stem = export_stem(file);
    // Two inputs with the same stem, e.g. run.res and run.dat, would write over each other's
    // files. The later one is skipped with status 1, and the earlier one is still exported.
    const auto [earlier, fresh] = stems.emplace(stem, file);
    if (!fresh) {
      err << "kaldor-export: " << escaped_text(file)
          << ": its files would take the names of those of " << escaped_text(earlier->second)
          << " (" << escaped_text(stem) << ".*); export it on its own with another --out\n";
      status = 1;
      continue;
    }
    ExportRequest request(file, out_dir);
    request.formats = formats;
    request.part_files = part_files;
    for (const std::string& other : files) {
      // Comparing addresses leaves out only this entry.
      if (&other != &file) request.other_inputs.push_back(other);
    }
    std::ostringstream table;
    try {
      export_results(request, table);
      print_table(file, table.str());
    } catch (const KaldorError& e) {
      // A table written before the failure is still printed, then the error, and the loop goes on
      // to the next file.
      print_table(file, table.str());
      err << "kaldor-export: " << escaped_text(e.what()) << '\n';
      status = 1;
    }
  }
  return status;
}

}  // namespace kaldor
