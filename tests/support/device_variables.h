// The environment variables that send pages to a device outside the program: a port's
// plotter or printer, and the screen window. Runs of the real program in the tests never
// inherit them, so that the tests drive no plotter or printer the developer has named and
// open no window on the developer's desktop.
#pragma once

#include <string>

namespace kaldor::test {

// A command prefix that runs what follows with the port variables unset and the window off.
inline std::string without_device_variables() {
  std::string command = "env";
  for (const char* name :
       {"KALDOR_PRN", "KALDOR_LPT1", "KALDOR_LPT2", "KALDOR_LPT3", "KALDOR_COM1", "KALDOR_COM2"}) {
    command += std::string(" -u ") + name;
  }
  return command + " KALDOR_WINDOW=0";
}

}  // namespace kaldor::test
