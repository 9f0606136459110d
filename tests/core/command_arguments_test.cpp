// Command lines read through getopt_long: every spelling of an option, operands kept in their
// place, "--", and the errors with the argument at fault; each command read afresh, so that
// one process may read many.
#include "core/command_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kaldor {
namespace {

enum : int { kFlag = 256, kOut, kTask, kTasks };
constexpr option kOptions[] = {{"flag", no_argument, nullptr, kFlag},
                               {"out", required_argument, nullptr, kOut},
                               {"task", required_argument, nullptr, kTask},
                               {"tasks", required_argument, nullptr, kTasks},
                               {nullptr, 0, nullptr, 0}};

// The items of a command line in a short form, up to and including the first error.
std::string items_of(const std::vector<std::string>& args) {
  CommandArguments arguments(args, kOptions);
  std::string shown;
  for (auto item = arguments.next(); item.kind != CommandArguments::Kind::kEnd;
       item = arguments.next()) {
    switch (item.kind) {
      case CommandArguments::Kind::kOption:
        shown += "option " + std::to_string(item.code - kFlag) + "=" + item.value + "; ";
        break;
      case CommandArguments::Kind::kOperand:
        shown += "operand " + item.text + "; ";
        break;
      case CommandArguments::Kind::kUnknown:
        return shown + "unknown " + item.text;
      default:
        return shown + "missing " + std::to_string(item.code - kFlag) + " " + item.text;
    }
  }
  return shown + "end";
}

TEST(CommandArguments, ReadsEverySpellingInOrderAndNamesTheArgumentAtFault) {
  const struct {
    std::vector<std::string> args;
    const char* items;
  } cases[] = {
      {{}, "end"},
      {{"a", "--out", "dir", "b", "--flag"}, "operand a; option 1=dir; operand b; option 0=; end"},
      {{"--out=dir", "--out=", "--out", "--flag"}, "option 1=dir; option 1=; option 1=--flag; end"},
      // An unambiguous start of a name, or a whole name that starts another.
      {{"--fl", "--o", "x", "--task", "1", "--tasks=3"},
       "option 0=; option 1=x; option 2=1; option 3=3; end"},
      {{"--ta", "1"}, "unknown --ta"},
      {{"-", "--", "--flag", "-x"}, "operand -; operand --flag; operand -x; end"},
      {{"a", "--colour", "b"}, "operand a; unknown --colour"},
      {{"--flag=yes"}, "unknown --flag=yes"},
      {{"-x"}, "unknown -x"},
      {{"-fx", "a"}, "unknown -fx"},
      {{"a", "--out"}, "operand a; missing 1 --out"},
      {{"--", "\x1b[2J"}, "operand \x1b[2J; end"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    EXPECT_EQ(items_of(c.args), c.items) << shown;
  }
  // Read again in the same process, after commands that stopped halfway: the same items.
  EXPECT_EQ(items_of({"-fx", "a"}), "unknown -fx");
  EXPECT_EQ(items_of({"a", "--out", "dir", "b", "--flag"}),
            "operand a; option 1=dir; operand b; option 0=; end");
}

}  // namespace
}  // namespace kaldor
