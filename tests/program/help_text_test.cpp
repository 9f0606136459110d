// Where kaldor --help says the documentation and examples are: under the prefix the program
// is installed in, or in the source tree when it runs from its build folder.
#include "program/help_text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

TEST(DocumentPlaces, BesideAnInstalledProgramUnderItsPrefix) {
  test::TestFolder prefix("kaldor_help_");
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix.path() / "share" / "doc" / "kaldor");
  std::ofstream(prefix.path() / "share" / "doc" / "kaldor" / "README.md") << "# KALDOR\n";
  const DocumentPlaces places = document_places(prefix.path() / "bin" / "kaldor");
  EXPECT_EQ(places.readme, prefix.path() / "share" / "doc" / "kaldor" / "README.md");
  EXPECT_EQ(places.docs, prefix.path() / "share" / "doc" / "kaldor" / "docs");
  EXPECT_EQ(places.examples, prefix.path() / "share" / "kaldor" / "examples");
  EXPECT_EQ(places.manual, "man kaldor");

  const std::string help = help_text(places);
  for (const fs::path& place : {places.readme, places.docs, places.examples}) {
    EXPECT_NE(help.find("  " + place.string()), std::string::npos) << help;
  }
  EXPECT_EQ(help.rfind("Usage: kaldor\n", 0), 0U);
}

TEST(DocumentPlaces, TheSourceTreeForAProgramThatIsNotInstalled) {
  test::TestFolder build("kaldor_help_build_");
  const DocumentPlaces places = document_places(build / "kaldor");
  const fs::path source(KALDOR_SOURCE_DIR);
  EXPECT_EQ(places.readme, source / "README.md");
  EXPECT_EQ(places.examples, source / "examples");
  EXPECT_EQ(places.manual, "man -l " + (source / "man" / "kaldor.1").string());
  EXPECT_TRUE(fs::exists(places.readme));
  EXPECT_TRUE(fs::exists(places.examples / "body.answers"));
  // And when the system cannot tell where the program is.
  EXPECT_EQ(document_places({}).readme, source / "README.md");
}

}  // namespace
}  // namespace kaldor
