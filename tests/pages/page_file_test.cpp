// A page file stands under its own name only when written whole: a write that fails leaves
// neither a part of it under its name nor its temporary file, and the message names the page.
#include "pages/page_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/plot_output_error.h"
#include "test_folder.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PageFile, IsWrittenWholeUnderItsNameAndNothingElseStays) {
  test::TestFolder folder("kaldor_page_file_");
  const fs::path page = folder / "t_001_temperatures.svg";
  write_page_file(std::string("<svg>\0</svg>", 12), page);
  EXPECT_EQ(text_of(page), std::string("<svg>\0</svg>", 12));
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"t_001_temperatures.svg"});
}

TEST(PageFile, AWriteThatFailsLeavesNoPartOfThePageAndNamesIt) {
  test::TestFolder folder("kaldor_page_file_");
  const fs::path page = folder / "t_002_history.png";
  // A page of an earlier program start stays as it was.
  std::ofstream(page) << "earlier page";
  // The disk fills half-way through the file.
  try {
    write_page_file_whole(page, [](const fs::path& path) {
      std::ofstream(path) << "half a page";
      errno = ENOSPC;
      return false;
    });
    FAIL() << "a failed write was taken as a page";
  } catch (const PlotOutputError& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write page file " + page.string() + ": No space left on device");
  }
  EXPECT_EQ(text_of(page), "earlier page");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"t_002_history.png"});

  // A folder in the page's place: the complete file cannot take its name.
  const fs::path blocked = folder / "t_003_history.png";
  fs::create_directory(blocked);
  EXPECT_THROW(write_page_file("page", blocked), PlotOutputError);
  EXPECT_EQ(names_in(folder.path()),
            (std::vector<std::string>{"t_002_history.png", "t_003_history.png"}));
}

}  // namespace
}  // namespace kaldor
