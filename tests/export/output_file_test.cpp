// Files written whole under a temporary name of the writer's own: two writers of one file on
// two threads never mix their bytes and leave nothing behind; a device is written in place,
// never replaced; a name with a NUL byte is refused before anything is opened.
#include "export/output_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"

namespace kaldor {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    std::string name = (fs::temp_directory_path() / "kaldor_output_file_XXXXXX").string();
    path = ::mkdtemp(name.data());
  }
  ~Folder() { fs::remove_all(path); }
  fs::path path;
};

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OutputFileWriters, TwoThreadsWritingOneFileLeaveOneWholeFileAndNoPart) {
  Folder folder;
  const fs::path target = folder.path / "cell.csv";
  // Each writer writes many blocks of its own letter: a file that mixes them is corrupt.
  const std::string a(200000, 'a');
  const std::string b(200000, 'b');
  for (int trial = 0; trial < 50; ++trial) {
    std::thread first([&] { write_whole_file(target, a); });
    std::thread second([&] { write_whole_file(target, b); });
    first.join();
    second.join();
    const std::string written = read_text(target);
    ASSERT_TRUE(written == a || written == b) << "trial " << trial;
  }
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"cell.csv"});
}

TEST(OutputFileWriters, ADeviceIsWrittenInPlaceAndANulNameIsRefused) {
  Folder folder;
  const fs::path device = folder.path / "null";
  fs::create_symlink("/dev/null", device);
  write_whole_file(device, "anything");
  EXPECT_TRUE(fs::is_symlink(device));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  const fs::path with_nul = folder.path / std::string("good.res\0evil", 13);
  try {
    write_whole_file(with_nul, "text");
    ADD_FAILURE() << "a name with a NUL byte was written";
  } catch (const KaldorError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot hold a NUL byte"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(folder.path / "good.res"));
}

}  // namespace
}  // namespace kaldor
