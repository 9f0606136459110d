// kaldor: heat transport by conduction and buoyant pore-fluid flow in a vertical 2-D
// section of porous rock.
//
// Usage: kaldor < answers.txt     (or interactively: kaldor)
// The program asks its questions on the console; kaldor --help names the README (the
// dialogue, the model data file and the results file) and the examples.
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <iostream>

#include "core/text_lines.h"
#include "program/help_text.h"
#include "program/program.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
      std::cout << kaldor::help_text(kaldor::document_places(kaldor::running_executable()));
      return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::cout << "kaldor " << KALDOR_VERSION << '\n';
      return 0;
    }
    std::cerr << "kaldor: unknown argument " << kaldor::escaped_text(argv[1])
              << "; the program takes none (try kaldor --help)\n";
    return 2;
  }
  // A file that reaches the size limit (ulimit -f) fails its write, which the program
  // reports naming the file, instead of the signal ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  // A long run shows its progress where standard error is a terminal, never in a pipe or file.
  return kaldor::run_program(std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0,
                             isatty(STDERR_FILENO) != 0 ? STDERR_FILENO : -1);
}
