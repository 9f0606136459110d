// A page wait that watches the console's input and a window together: whichever answers
// first ends the wait, and the prompt's line ends as it would after Enter at the console.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ext/stdio_filebuf.h>
#include <istream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "program/console.h"

namespace kaldor {
namespace {

// A pipe both ends of which the test holds.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(ends_), 0); }
  ~Pipe() {
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return ends_[0]; }
  void write(const std::string& text) const {
    ASSERT_EQ(::write(ends_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 private:
  int ends_[2] = {-1, -1};
};

// A window stand-in: a key is a byte on its pipe; "k" is Enter, anything else is not.
class FakeWindow : public WaitAnswerer {
 public:
  int descriptor() const override { return keys.read_end(); }
  bool answered() override {
    ++calls;
    if (!pending) return false;
    char key = 0;
    EXPECT_EQ(::read(keys.read_end(), &key, 1), 1);
    pending = false;
    return key == 'k';
  }
  void press(char key) {
    keys.write(std::string(1, key));
    pending = true;
  }

  Pipe keys;
  bool pending = false;
  int calls = 0;
};

struct WaitCase {
  const char* name;
  bool interactive;
  const char* read_ahead;  // lines already read into the stream before the wait
  const char* typed;       // written to the input before the wait
  char key;                // pressed in the window before the wait (0: none)
  const char* shown;       // the console's output of the wait
  const char* next;        // the next answer read after the wait
};

TEST(ConsoleWait, WhicheverAnswersFirstEndsTheWaitAndItsLine) {
  const WaitCase cases[] = {
      {"window Enter, piped", false, "", "", 'k', " Wait.\n", "later"},
      {"window Enter, terminal", true, "", "", 'k', " Wait.\n", "later"},
      {"typed line, piped", false, "", "x\n", 0, " Wait.\n", "later"},
      {"typed line, terminal", true, "", "x\n", 0, " Wait.", "later"},
      {"other keys in the window do not answer", false, "", "", 'q', " Wait.\n", "later"},
      // A line the stream has already read ahead answers first, though the pipe is empty.
      {"line read ahead", false, "first\nx\n", "", 'k', " Wait.\n", "later"},
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Pipe input;
    __gnu_cxx::stdio_filebuf<char> buffer(input.read_end(), std::ios::in);
    std::istream in(&buffer);
    std::ostringstream out;
    Console console(in, out, c.interactive);
    console.set_input_descriptor(input.read_end());
    FakeWindow window;
    if (*c.read_ahead != '\0') {
      input.write(c.read_ahead);
      ASSERT_EQ(console.read_answer(), "first");
    }
    input.write(c.typed);
    if (c.key != 0) window.press(c.key);
    // A key that does not answer leaves the wait to the input, typed a moment later.
    std::thread typist;
    if (c.key == 'q') {
      typist = std::thread([&input] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        input.write("x\n");
      });
    }

    console.wait_or(" Wait.", window);
    if (typist.joinable()) typist.join();
    EXPECT_EQ(out.str(), c.shown);
    input.write("later\n");
    EXPECT_EQ(console.read_answer(), c.next);
    buffer.close();
  }
}

TEST(ConsoleWait, WithoutADescriptorTheInputAloneAnswers) {
  std::istringstream in("x\nlater\n");
  std::ostringstream out;
  Console console(in, out, false);
  FakeWindow window;
  window.press('k');
  console.wait_or(" Wait.", window);
  EXPECT_EQ(out.str(), " Wait.\n");
  EXPECT_EQ(window.calls, 0);
  EXPECT_EQ(console.read_answer(), "later");
}

}  // namespace
}  // namespace kaldor
