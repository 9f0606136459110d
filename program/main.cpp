// kaldor: heat transport by conduction and buoyant pore-fluid flow in a vertical 2-D
// section of porous rock.
//
// Usage: kaldor < answers.txt     (or interactively: kaldor)
// The program asks its questions on the console; kaldor --help names the README (the
// dialogue, the model data file and the results file) and the examples.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "core/command_arguments.h"
#include "core/text_lines.h"
#include "program/help_text.h"
#include "program/program.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

int main(int argc, char** argv) {
  if (argc > 1) {
    // --help or --version alone; anything else is a usage error naming the first argument
    // that is not one of them, or the second of two.
    enum : int { kHelpOption = 256, kVersionOption };
    static constexpr option kOptions[] = {{"help", no_argument, nullptr, kHelpOption},
                                          {"version", no_argument, nullptr, kVersionOption},
                                          {nullptr, 0, nullptr, 0}};
    kaldor::CommandArguments arguments(std::vector<std::string>(argv + 1, argv + argc), kOptions);
    const kaldor::CommandArguments::Item first = arguments.next();
    const kaldor::CommandArguments::Item second = arguments.next();
    if (first.kind == kaldor::CommandArguments::Kind::kOption &&
        second.kind == kaldor::CommandArguments::Kind::kEnd) {
      if (first.code == kHelpOption) {
        std::cout << kaldor::help_text(kaldor::document_places(kaldor::running_executable()));
      } else {
        std::cout << "kaldor " << KALDOR_VERSION << '\n';
      }
      return 0;
    }
    // No item at all: the arguments were a lone "--".
    const std::string wrong = first.kind == kaldor::CommandArguments::Kind::kEnd      ? "--"
                              : first.kind == kaldor::CommandArguments::Kind::kOption ? second.text
                                                                                      : first.text;
    std::cerr << "kaldor: unknown argument " << kaldor::escaped_text(wrong)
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
