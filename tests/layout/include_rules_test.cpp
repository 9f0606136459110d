// The layout the developer section of README.md describes is the layout of the code: every
// include of a project file stays within the folders its folder may include, and no files
// include each other in a circle (a header and its source file count as one unit).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot(KALDOR_SOURCE_DIR);

// The README's table of folders: "| `folder/` | what it holds | `a/`, `b/` |", the last
// cell naming the folders it may include besides itself.
std::map<std::string, std::set<std::string>> allowed_includes() {
  std::map<std::string, std::set<std::string>> rules;
  std::ifstream readme(kRoot / "README.md");
  const std::regex row(R"(^\| `([a-z_]+)/` \|.*\| ([^|]*)\|\s*$)");
  const std::regex folder(R"(`([a-z_]+)/`)");
  for (std::string line; std::getline(readme, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    std::set<std::string>& allowed = rules[match[1]];
    allowed.insert(match[1]);
    const std::string cell = match[2];
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), folder);
         it != std::sregex_iterator(); ++it) {
      allowed.insert((*it)[1]);
    }
  }
  return rules;
}

struct Include {
  fs::path file;       // relative to the root
  std::string target;  // as written, "folder/name.h"
  std::int32_t line = 0;
};

std::vector<Include> project_includes(const std::string& folder) {
  std::vector<Include> includes;
  const std::regex include(R"re(^\s*#\s*include\s+"([a-z_]+/[^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    std::ifstream in(path);
    std::int32_t number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      std::smatch match;
      if (std::regex_search(line, match, include)) {
        includes.push_back({fs::relative(path, kRoot), match[1], number});
      }
    }
  }
  return includes;
}

// A header and its source file are one unit: "folder/name".
std::string unit_of(const fs::path& file) {
  return (file.parent_path() / file.stem()).generic_string();
}

TEST(Layout, ReadmeNamesEveryFolderOfTheProgram) {
  const auto rules = allowed_includes();
  for (const char* folder : {"core", "raster", "ports", "plotting", "pages", "contouring", "model",
                             "solver", "plots", "formats", "runs", "program", "export", "sweep", "web"}) {
    EXPECT_TRUE(rules.contains(folder)) << folder << "/ is missing from README's folder table";
  }
}

TEST(Layout, EveryIncludeStaysWithinTheFoldersItsFolderMayInclude) {
  const auto rules = allowed_includes();
  ASSERT_FALSE(rules.empty()) << "no folder table found in README.md";
  for (const auto& [folder, allowed] : rules) {
    for (const Include& include : project_includes(folder)) {
      const std::string target_folder = include.target.substr(0, include.target.find('/'));
      EXPECT_TRUE(allowed.contains(target_folder))
          << include.file.generic_string() << ":" << include.line << " includes " << include.target
          << ", but " << folder << "/ may not include " << target_folder << "/";
      EXPECT_TRUE(fs::exists(kRoot / include.target))
          << include.file.generic_string() << ":" << include.line << " includes " << include.target
          << ", which does not exist";
    }
  }
}

TEST(Layout, NoFilesIncludeEachOtherInACircle) {
  std::map<std::string, std::set<std::string>> uses;
  for (const auto& [folder, allowed] : allowed_includes()) {
    for (const Include& include : project_includes(folder)) {
      const std::string from = unit_of(include.file);
      const std::string to = unit_of(include.target);
      if (from != to) uses[from].insert(to);
    }
  }
  // Depth-first search; a unit met again while it is still open closes a circle.
  std::map<std::string, int> state;  // 0 unseen, 1 open, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& unit) {
    state[unit] = 1;
    path.push_back(unit);
    for (const std::string& next : uses[unit]) {
      if (state[next] == 1) {
        std::ostringstream circle;
        auto start = std::find(path.begin(), path.end(), next);
        for (auto it = start; it != path.end(); ++it) circle << *it << " -> ";
        ADD_FAILURE() << "include circle: " << circle.str() << next;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[unit] = 2;
  };
  for (const auto& [unit, targets] : uses) {
    if (state[unit] == 0) visit(unit);
  }
}

}  // namespace
