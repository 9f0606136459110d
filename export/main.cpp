// kaldor-export: turns a results file written by kaldor into a ParaView series, a long CSV
// table and a run summary with the Rayleigh and Nusselt numbers.
//
// Usage: kaldor-export [--out DIR] RESULTS_FILE     (kaldor-export --help for more)
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "export/command_line.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kaldor::run_export_command(args, std::cout, std::cerr, KALDOR_VERSION);
  } catch (const std::bad_alloc&) {
    std::cerr << "kaldor-export: not enough memory\n";
    return 1;
  }
}
