#include "export/command_line.h"

#include "core/errors.h"
#include "core/text_lines.h"
#include "export/exporter.h"

namespace kaldor {

namespace {

constexpr const char* kUsage = "Usage: kaldor-export [--out DIR] RESULTS_FILE\n";

constexpr const char* kHelp =
    "Turns a results file written by kaldor into files other tools open:\n"
    "  STEM.pvd          ParaView collection, one dataset per interval\n"
    "  STEM_NNN.vts      VTK structured grid of interval NNN: temperature,\n"
    "                    stream_function, velocity (km; y up, cm/yr)\n"
    "  STEM.csv          one row per node and interval\n"
    "  STEM_summary.csv  one row per interval, with the Nusselt and Rayleigh\n"
    "                    numbers; also printed on standard output\n"
    "STEM is the results file's name without its extension.\n"
    "  --out DIR   write into DIR (created if missing; default: the current folder)\n"
    "  --help      show this text\n"
    "  --version   show the version\n";

int usage_error(std::ostream& err, const std::string& what) {
  err << "kaldor-export: " << escaped_text(what) << "\n"
      << kUsage << "(try kaldor-export --help)\n";
  return 2;
}

}  // namespace

int run_export_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const std::string& version) {
  // 1. The arguments: options anywhere, "--" ending them, exactly one results file.
  ExportRequest request;
  bool have_file = false;
  bool options_done = false;
  for (std::size_t n = 0; n < args.size(); ++n) {
    const std::string& arg = args[n];
    if (!options_done && arg == "--help") {
      out << kUsage << kHelp;
      return 0;
    }
    if (!options_done && arg == "--version") {
      out << "kaldor-export " << version << '\n';
      return 0;
    }
    if (!options_done && arg == "--") {
      options_done = true;
    } else if (!options_done && (arg == "--out" || arg.starts_with("--out="))) {
      if (arg == "--out") {
        if (n + 1 == args.size()) return usage_error(err, "--out needs a folder");
        request.out_dir = args[++n];
      } else {
        request.out_dir = arg.substr(6);
      }
      if (request.out_dir.empty()) return usage_error(err, "--out needs a folder");
    } else if (!options_done && arg.size() > 1 && arg[0] == '-') {
      return usage_error(err, "unknown option " + arg);
    } else if (have_file) {
      return usage_error(err, "one results file at a time (" + arg + " is a second)");
    } else {
      request.results_file = arg;
      have_file = true;
    }
  }
  if (!have_file) return usage_error(err, "no results file named");

  // 2. The export; every failure names its file.
  try {
    export_results(request, out);
    return 0;
  } catch (const KaldorError& e) {
    out.flush();
    err << "kaldor-export: " << escaped_text(e.what()) << '\n';
    return 1;
  }
}

}  // namespace kaldor
