// The text of kaldor --help: what the program does, its options, and where its documentation
// and examples are. An installed program finds them under its own prefix (PREFIX/share/doc/
// kaldor/ and PREFIX/share/kaldor/examples/, wherever make install put it); a program run from
// its build folder names the source tree it was built from.
#pragma once

#include <filesystem>
#include <string>

namespace kaldor {

// Where a program's README, docs/ and examples are, and the manual page to read.
struct DocumentPlaces {
  std::filesystem::path readme;
  std::filesystem::path docs;
  std::filesystem::path examples;
  std::string manual;  // "man kaldor", or the page's file in the source tree
};

// The places for the program file `executable`: under the prefix it is installed in when the
// README is there, otherwise in the source tree it was built from.
DocumentPlaces document_places(const std::filesystem::path& executable);

std::string help_text(const DocumentPlaces& places);

// The running program's own file, or an empty path when the system cannot tell.
std::filesystem::path running_executable();

}  // namespace kaldor
