// A page file stands under its own name only when written whole: a write that fails leaves
// neither a part of it under its name nor its temporary file, and the message names the page.
#include "pages/page_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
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

// Ctrl-C while a page is written acts only once the page stands whole under its name: the
// handler (here one that looks at the folder) sees the page and no temporary file.
const char* g_page_seen = nullptr;  // the page's path, for the handler
volatile std::sig_atomic_t g_handled = 0;
volatile std::sig_atomic_t g_page_there = 0;

extern "C" void note_page_on_interrupt(int) {
  g_handled = 1;
  g_page_there = ::access(g_page_seen, F_OK) == 0 ? 1 : 0;
}

TEST(PageFile, AnInterruptWaitsUntilThePageIsWhole) {
  test::TestFolder folder("kaldor_page_file_");
  const fs::path page = folder / "t_004_temperatures.png";
  const std::string path = page.string();
  g_page_seen = path.c_str();
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = note_page_on_interrupt;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &action, &previous), 0);
  write_page_file_whole(page, [](const fs::path& part) {
    std::ofstream(part) << "half";
    std::raise(SIGINT);
    std::ofstream(part, std::ios::app) << " and the rest";
    return true;
  });
  ::sigaction(SIGINT, &previous, nullptr);
  EXPECT_EQ(g_handled, 1);
  EXPECT_EQ(g_page_there, 1) << "the interrupt came before the page stood whole";
  EXPECT_EQ(text_of(page), "half and the rest");
  EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"t_004_temperatures.png"});
}

}  // namespace
}  // namespace kaldor
