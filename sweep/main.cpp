// kaldor-sweep: runs a study, one KALDOR model per row of a design table, on every core of
// one machine or as the tasks of a job array, and writes one row of numbers per sample.
//
// Usage: kaldor-sweep [--jobs N] [--task I --tasks N] [--out DIR] [--keep-results]
//                     BASE_MODEL DESIGN.csv
//        kaldor-sweep --merge DIR                 (kaldor-sweep --help for more)
#include <unistd.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "sweep/command_line.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The progress shows where standard error is a terminal, never in a pipe or file.
    return kaldor::run_sweep_command(args, std::cout, std::cerr, KALDOR_VERSION,
                                     ::isatty(STDERR_FILENO) == 1 ? STDERR_FILENO : -1);
  } catch (const std::bad_alloc&) {
    std::cerr << "kaldor-sweep: not enough memory\n";
    return 1;
  }
}
