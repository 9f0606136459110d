// A command's arguments read one after the other with getopt_long, in the order given: long
// options ("--name", "--name VALUE", "--name=VALUE", or an unambiguous start of the name),
// operands, and after "--" operands only. A lone "-" is an operand.
#pragma once

#include <getopt.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kaldor {

class CommandArguments {
 public:
  enum class Kind {
    kOption,        // `code` is the option's val; `value` its value when it takes one
    kOperand,       // `text`
    kUnknown,       // `text` is no option of the command (or gives one a value it takes none)
    kMissingValue,  // `code` is the option's val, which ends the arguments without its value
    kEnd,
  };
  struct Item {
    Kind kind = Kind::kEnd;
    int code = 0;
    std::string text;   // the argument as given
    std::string value;  // an option's value
  };

  // options: the long options, ended by an all-zero entry, each with a val other than 0, 1,
  // '?' and ':'. getopt_long keeps its place in the C library's globals (optind): they are
  // set afresh here, so commands are read one at a time (never on two threads at once), and
  // each to its first error.
  CommandArguments(const std::vector<std::string>& args, const option* options)
      : options_(options) {
    words_.reserve(args.size() + 1);
    words_.push_back("command");
    words_.insert(words_.end(), args.begin(), args.end());
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    optind = 0;  // GNU: start again from the first argument, with every setting read afresh
    opterr = 0;  // the caller reports the errors, in its own words and on its own stream
  }
  // argv_ points into words_.
  CommandArguments(const CommandArguments&) = delete;
  CommandArguments& operator=(const CommandArguments&) = delete;

  Item next() {
    const int count = static_cast<int>(words_.size());
    if (rest_ > 0) return rest_ < count ? Item{Kind::kOperand, 0, words_[rest_++], {}} : Item{};
    // The argument this call reads ("-" first in optstring keeps operands in their place,
    // where getopt_long would otherwise move them to the end; ":" tells a missing value).
    const int at = std::max(optind, 1);
    const int code = getopt_long(count, argv_.data(), "-:", options_, nullptr);
    if (code == -1) {
      rest_ = std::max(optind, 1);
      return next();
    }
    if (code == 1) return {Kind::kOperand, 0, optarg, {}};
    const std::string text = at < count ? words_[at] : std::string();
    if (code == '?') return {Kind::kUnknown, 0, text, {}};
    if (code == ':') return {Kind::kMissingValue, optopt, text, {}};
    return {Kind::kOption, code, text, optarg != nullptr ? optarg : ""};
  }

 private:
  const option* options_;
  std::vector<std::string> words_;
  std::vector<char*> argv_;
  int rest_ = 0;  // after "--" or the last option: the next operand
};

}  // namespace kaldor
