// What the fuzz targets share beside their pages: a broken invariant reported and the run
// stopped, a file read whole, and a working folder of the target's own, entered and removed
// when the fuzzer ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kaldor::fuzz {

// Stops the fuzzer at a broken invariant, so that the input is kept as a finding.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The working folder of the fuzzer, for the removal at its end.
inline std::filesystem::path& working_folder() {
  static std::filesystem::path folder;
  return folder;
}

// Makes /tmp/kaldor-fuzz-NAME-XXXXXX, makes it the current folder and removes it when the
// fuzzer ends; aborts when it cannot.
inline void enter_working_folder(const std::string& name) {
  std::string path = "/tmp/kaldor-fuzz-" + name + "-XXXXXX";
  const char* folder = mkdtemp(path.data());
  if (folder == nullptr || chdir(folder) != 0) std::abort();
  working_folder() = folder;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(working_folder(), ec);
  });
}

}  // namespace kaldor::fuzz
