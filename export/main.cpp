// kaldor-export: turns results files written by kaldor into a ParaView series, a long CSV
// table, a run summary with the Rayleigh and Nusselt numbers and a NetCDF file.
//
// Usage: kaldor-export [--out DIR] [--format LIST] RESULTS_FILE...   (--help for more)
#include <signal.h>

#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "export/command_line.h"
#include "export/part_files.h"

#ifndef KALDOR_VERSION
#define KALDOR_VERSION "unknown"
#endif

namespace {

// The temporary files of the running export, where the signal handler finds them.
kaldor::PartFileList part_files;

// SIGINT or SIGTERM: the temporary files go, then the signal ends the program as it would
// have without the handler (its action was reset to the default on entry).
extern "C" void remove_part_files_and_stop(int signal_number) {
  part_files.remove_all();
  ::raise(signal_number);
}

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = remove_part_files_and_stop;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  action.sa_flags = SA_RESETHAND;
  for (const int signal_number : {SIGINT, SIGTERM}) {
    struct sigaction previous {};
    // A program started with the signal ignored (a background job) keeps it ignored.
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    ::sigaction(signal_number, &action, nullptr);
  }
  // A file-size limit then fails the write that reaches it (EFBIG), and the export says
  // which file could not be written, instead of the signal ending the program unexplained.
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  install_signal_handlers();
  try {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return kaldor::run_export_command(args, std::cout, std::cerr, KALDOR_VERSION, &part_files);
  } catch (const std::bad_alloc&) {
    std::cerr << "kaldor-export: not enough memory\n";
    return 1;
  }
}
