#include "sweep/json_text.h"

#include <charconv>
#include <cstdio>

#include "core/errors.h"

namespace kaldor {

std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted.push_back('\\');
      quoted.push_back(c);
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (code < 0x20 || code >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(code));
      quoted += escaped;
    } else {
      quoted.push_back(c);
    }
  }
  quoted.push_back('"');
  return quoted;
}

const JsonValue* JsonValue::member(const std::string& name) const {
  // An absent name gives nullptr, and so does any name on a value that is not an object, since its
  // members map is empty.
  const auto found = members.find(name);
  return found == members.end() ? nullptr : &found->second;
}

namespace {

class JsonReader {
 public:
  // source_ is kept by reference, so the reader must not outlive the string passed in; read_json
  // uses it only within one call.
  JsonReader(std::string_view text, const std::string& source) : text_(text), source_(source) {}

  JsonValue document() {
    JsonValue value = read_value(0);
    skip_blanks();
    // Anything but blanks after the top value is refused, so "1 2" fails here.
    if (pos_ != text_.size()) fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw KaldorError(source_ + ": not a study record (" + why + " at character " +
                      std::to_string(pos_ + 1) + ")");
  }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\t'))
      ++pos_;
  }

  bool take(char c) {
    skip_blanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  // Does not skip blanks itself; read_value has already skipped them before testing a word.
  bool take_word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  JsonValue read_value(int depth) {
    // The top value has depth 0; deeper values are refused, which bounds the recursion whatever
    // the input.
    if (depth > 16) fail("values nested too deeply");
    skip_blanks();
    if (pos_ >= text_.size()) fail("no value");
    JsonValue value;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      value.kind = JsonValue::Kind::kObject;
      // Handles an empty object "{}" before the loop, which expects a member name.
      if (take('}')) return value;
      do {
        skip_blanks();
        if (pos_ >= text_.size() || text_[pos_] != '"') fail("a member name expected");
        std::string name = read_string();
        if (!take(':')) fail("':' expected");
        // A repeated member name keeps its last value.
        value.members[name] = read_value(depth + 1);
      } while (take(','));
      if (!take('}')) fail("'}' expected");
    } else if (c == '[') {
      ++pos_;
      value.kind = JsonValue::Kind::kArray;
      if (take(']')) return value;
      do {
        value.items.push_back(read_value(depth + 1));
      } while (take(','));
      if (!take(']')) fail("']' expected");
    } else if (c == '"') {
      value.kind = JsonValue::Kind::kString;
      value.text = read_string();
    } else if (take_word("true") || take_word("false")) {
      value.kind = JsonValue::Kind::kBool;
      // c is the value's first character, so 't' means true and anything else here means false.
      value.boolean = c == 't';
    } else if (take_word("null")) {
      value.kind = JsonValue::Kind::kNull;
    } else {
      value.kind = JsonValue::Kind::kNumber;
      const char* first = text_.data() + pos_;
      // Anything that is not another kind of value must be a number; a text from_chars cannot
      // start on, such as "x", is refused.
      const auto [end, ec] = std::from_chars(first, text_.data() + text_.size(), value.number);
      if (ec != std::errc() || end == first) fail("a value expected");
      pos_ += static_cast<std::size_t>(end - first);
    }
    return value;
  }

  // A string from its opening quote; \u escapes of codes up to 0xFF become that byte.
  std::string read_string() {
    // Steps over the opening quote; both callers check that it is there.
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) fail("a string not closed");
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= text_.size()) fail("an escape not finished");
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'u': {
          unsigned code = 0;
          const char* first = text_.data() + pos_;
          // Four hex digits must remain; codes above 0xFF are refused, so each escape yields
          // exactly one byte.
          if (pos_ + 4 > text_.size()) fail("a \\u escape not finished");
          const auto [end, ec] = std::from_chars(first, first + 4, code, 16);
          if (ec != std::errc() || end != first + 4 || code > 0xFF) fail("a \\u escape");
          out.push_back(static_cast<char>(code));
          pos_ += 4;
          break;
        }
        default:
          // Any other escaped character stands for itself.
          out.push_back(e);  // \" \\ \/
      }
    }
  }

  std::string_view text_;
  const std::string& source_;
  std::size_t pos_ = 0;
};

}  // namespace

JsonValue read_json(std::string_view text, const std::string& source) {
  // Parses the whole text with a reader that lives only for this call.
  return JsonReader(text, source).document();
}

}  // namespace kaldor
