// Where the console ends a prompt's line: after the user's Enter on a terminal nothing is
// added; with piped input, and at end of input anywhere, the console ends it itself; whole
// lines asked before an answer leave no line to end.
#include "program/console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/errors.h"

namespace kaldor {
namespace {

struct LineEndCase {
  const char* name;
  bool interactive;
  const char* input;
  const char* prompt;
  const char* shown;  // the prompt, what the console adds after reading, then "next"
};

TEST(Console, APromptsLineIsEndedOnceWhateverEndsTheAnswer) {
  const LineEndCase cases[] = {
      {"piped answer", false, "5\n", " Q: ", " Q: \nnext\n"},
      {"piped end of input", false, "", " Q: ", " Q: \nnext\n"},
      {"terminal answer ended by Enter", true, "5\n", " Q: ", " Q: next\n"},
      {"terminal end of input", true, "", " Q: ", " Q: \nnext\n"},
      {"terminal answer ended by end of input", true, "5", " Q: ", " Q: \nnext\n"},
      {"piped answer to whole lines", false, "\n", "A\n  B\n", "A\n  B\nnext\n"},
      {"terminal end of input at whole lines", true, "", "A\n  B\n", "A\n  B\nnext\n"},
  };
  for (const LineEndCase& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    Console console(in, out, c.interactive);
    console.prompt(c.prompt);
    (void)console.read_answer();
    console.line("next");
    EXPECT_EQ(out.str(), c.shown) << c.name;
  }
}

TEST(Console, AWaitAtEndOfInputOnATerminalEndsItsLine) {
  std::istringstream in("");
  std::ostringstream out;
  Console console(in, out, true);
  console.wait(" Please press <return> to continue.");
  console.wait(" Press <return> to continue.");
  console.line();
  EXPECT_EQ(out.str(), " Please press <return> to continue.\n Press <return> to continue.\n\n");
}

TEST(Console, InputTheSystemCannotReadEndsTheDialogueWithTheReason) {
  // A real file buffer whose reads fail in the system, at an answer and at a page's wait.
  for (const bool at_wait : {false, true}) {
    std::ifstream in("/proc/self/mem");
    ASSERT_TRUE(in.is_open());
    std::ostringstream out;
    Console console(in, out, false);
    try {
      if (at_wait) {
        console.wait(" Press <return> to continue.");
      } else {
        console.prompt(" Q: ");
        (void)console.read_answer();
      }
      FAIL() << "an answer was read";
    } catch (const ReadError& e) {
      EXPECT_STREQ(e.what(), "cannot read the answers: Input/output error");
    }
    // The prompt's line is ended before the report.
    EXPECT_EQ(out.str(), at_wait ? " Press <return> to continue.\n" : " Q: \n");
  }
}

TEST(Console, NotesGoToStandardErrorBesideTheDialogue) {
  std::istringstream in("");
  std::ostringstream out;
  std::ostringstream err;
  Console console(in, out, false, err);
  console.prompt(" Q: ");
  console.note("the interval 1 needs 79 contour levels");
  EXPECT_EQ(out.str(), " Q: ");
  EXPECT_EQ(err.str(), "kaldor: note: the interval 1 needs 79 contour levels\n");
}

}  // namespace
}  // namespace kaldor
