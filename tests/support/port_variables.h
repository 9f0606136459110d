// The environment variables that send pages to a port's device. Runs of the real program in
// the tests never inherit them, so that a plotter or printer the developer has named is not
// driven by the tests.
#pragma once

#include <string>

namespace kaldor::test {

// A command prefix that runs what follows with the variables unset.
inline std::string without_port_variables() {
  std::string command = "env";
  for (const char* name :
       {"KALDOR_PRN", "KALDOR_LPT1", "KALDOR_LPT2", "KALDOR_LPT3", "KALDOR_COM1", "KALDOR_COM2"}) {
    command += std::string(" -u ") + name;
  }
  return command;
}

}  // namespace kaldor::test
